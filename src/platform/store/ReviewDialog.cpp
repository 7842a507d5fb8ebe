/*
 * Closes on the first valid answer and ignores later ones.
 */
#include "platform/store/ReviewDialog.h"

namespace platform::store {

void ReviewDialog::Rate(int stars) {
  if (stars < 1 || stars > 5) return;
  Finish(stars);
}

void ReviewDialog::NotNow() { Finish(0); }

void ReviewDialog::Finish(int stars) {
  if (closed_) return;
  closed_ = true;
  stars_ = stars;
  // Moved to a local because the callback may destroy this dialog while it runs.
  auto done = std::move(onClosed_);
  if (done) done(stars);
}

}  // namespace platform::store
