/*
 * Answers review calls from queued failures, or with success when none is queued. Each queued code
 * fails one call, in the order added, and requests and launches have separate queues.
 */
#include "platform/store/RecordingReviewBackend.h"

namespace platform::store {

void RecordingReviewBackend::RequestReviewFlow(RequestDone done) {
  ++requests;
  if (!requestFailures_.empty()) {
    auto code = requestFailures_.front();
    requestFailures_.pop_front();
    return done(nullptr, code);
  }
  auto info = std::make_shared<ReviewInfo>();
  info->id = nextTicket_++;
  done(info, ReviewErrorCode::NoError);
}

void RecordingReviewBackend::LaunchReviewFlow(std::shared_ptr<ReviewInfo>, LaunchDone done) {
  ++launches;
  if (!launchFailures_.empty()) {
    auto code = launchFailures_.front();
    launchFailures_.pop_front();
    return done(code);
  }
  // Failed launches count in launches but not here; held ones count already.
  ++dialogsShown;
  if (hold_) {
    held_ = std::move(done);
    return;
  }
  done(ReviewErrorCode::NoError);
}

void RecordingReviewBackend::FinishLaunch() {
  if (auto done = std::move(held_)) {
    // Cleared before the call, so a completion that launches again can be held anew.
    held_ = nullptr;
    done(ReviewErrorCode::NoError);
  }
}

}  // namespace platform::store
