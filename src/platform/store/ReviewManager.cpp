/*
 * Passes review calls to the backend that was current at construction; a later Use does not affect
 * this client. Operations are shared with the callbacks, so they outlive whichever side lets go
 * first.
 */
#include "platform/store/ReviewManager.h"

namespace platform::store {

ReviewManager::ReviewManager() : backend_(ReviewBackend::Current()) {}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow(ReviewBackend::RequestDone completion) {
  auto op = std::make_shared<ReviewOperation>();
  backend_->RequestReviewFlow([op, completion](std::shared_ptr<ReviewInfo> info, ReviewErrorCode error) {
    op->error = error;
    op->result = error == ReviewErrorCode::NoError ? info : nullptr;
    // Fields are filled before the completion runs, which may be before the caller receives the
    // operation.
    op->done = true;
    if (completion) completion(op->result, error);
  });
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(std::shared_ptr<ReviewInfo> info,
                                                                 ReviewBackend::LaunchDone completion) {
  auto op = std::make_shared<ReviewOperation>();
  auto finish = [op, completion](ReviewErrorCode error) {
    op->error = error;
    op->done = true;
    if (completion) completion(error);
  };
  if (!info || info->used) {
    finish(ReviewErrorCode::InvalidReviewInfo);
    return op;
  }
  // Spent before the backend answers, so even a launch refused with DialogAlreadyShowing needs a
  // new ticket.
  info->used = true;
  backend_->LaunchReviewFlow(info, finish);
  return op;
}

}  // namespace platform::store
