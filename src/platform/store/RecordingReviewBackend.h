#pragma once
#include <deque>
#include <optional>

#include "platform/store/ReviewBackend.h"

namespace platform::store {

// A review service for tests: answers at once, counts what was asked and
// fails the calls it is told to.
class RecordingReviewBackend : public ReviewBackend {
 public:
  void RequestReviewFlow(RequestDone done) override;
  void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, LaunchDone done) override;

  void FailNextRequest(ReviewErrorCode code) { requestFailures_.push_back(code); }
  void FailNextLaunch(ReviewErrorCode code) { launchFailures_.push_back(code); }
  // Launches stay open until FinishLaunch (a player looking at the dialog).
  void HoldLaunches(bool on) { hold_ = on; }
  void FinishLaunch();

  int requests = 0;
  int launches = 0;
  int dialogsShown = 0;

 private:
  std::deque<ReviewErrorCode> requestFailures_;
  std::deque<ReviewErrorCode> launchFailures_;
  bool hold_ = false;
  LaunchDone held_;
  std::uint64_t nextTicket_ = 1;
};

}  // namespace platform::store
