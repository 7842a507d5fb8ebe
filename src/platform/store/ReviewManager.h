#pragma once
#include <functional>
#include <memory>

#include "platform/store/ReviewBackend.h"
#include "platform/store/ReviewTypes.h"

namespace platform::store {

// The store's in-app review client. Ask for a ticket, then launch the dialog
// with it; the launch completes when the dialog is gone, and (as with the
// store's own service) never says whether the player left a review.
class ReviewManager {
 public:
  ReviewManager();

  std::shared_ptr<ReviewOperation> RequestReviewFlow(ReviewBackend::RequestDone completion = {});
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info,
                                                    ReviewBackend::LaunchDone completion = {});

 private:
  std::shared_ptr<ReviewBackend> backend_;
};

}  // namespace platform::store
