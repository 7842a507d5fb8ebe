/*
 * Keeps the one installed backend, creating the desktop one when Current finds none. Callers share
 * ownership, so a backend replaced through Use lives on while a client holds it.
 */
#include "platform/store/ReviewBackend.h"

#include "platform/store/DesktopReviewBackend.h"

namespace platform::store {
namespace {
std::shared_ptr<ReviewBackend>& Installed() {
  static std::shared_ptr<ReviewBackend> b;
  return b;
}
}  // namespace

void ReviewBackend::Use(std::shared_ptr<ReviewBackend> backend) { Installed() = std::move(backend); }

std::shared_ptr<ReviewBackend> ReviewBackend::Current() {
  if (!Installed()) Installed() = std::make_shared<DesktopReviewBackend>();
  return Installed();
}

}  // namespace platform::store
