#pragma once
#include <functional>
#include <memory>

#include "platform/store/ReviewTypes.h"

namespace platform::store {

// Who answers the review client: the desktop dialog, or a recording fake in
// tests. Main thread only.
class ReviewBackend {
 public:
  using RequestDone = std::function<void(std::shared_ptr<ReviewInfo>, ReviewErrorCode)>;
  using LaunchDone = std::function<void(ReviewErrorCode)>;
  virtual ~ReviewBackend() = default;
  virtual void RequestReviewFlow(RequestDone done) = 0;
  // `info` is a valid, unused ticket (the client checks).
  virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, LaunchDone done) = 0;

  // The backend new clients use; null restores the desktop dialog.
  static void Use(std::shared_ptr<ReviewBackend> backend);
  static std::shared_ptr<ReviewBackend> Current();
};

}  // namespace platform::store
