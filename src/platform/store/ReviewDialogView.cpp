#include "platform/store/ReviewDialogView.h"

#include "platform/engine/content/TypeBuilder.h"

namespace platform::store {

void ReviewDialogView::Reflect(engine::TypeBuilder<ReviewDialogView>& t) {
  t.op<&ReviewDialogView::Rate>().op<&ReviewDialogView::NotNow>();
}

// Copies: the handler closes the dialog, which destroys this view.
void ReviewDialogView::Rate(int stars) {
  if (auto fn = onRate) fn(stars);
}

void ReviewDialogView::NotNow() {
  if (auto fn = onNotNow) fn();
}

TL_REGISTER_TYPE(ReviewDialogView)

}  // namespace platform::store
