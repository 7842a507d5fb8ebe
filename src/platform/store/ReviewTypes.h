#pragma once
#include <cstdint>
#include <memory>

namespace platform::store {

enum class ReviewErrorCode {
  NoError,
  ServiceUnavailable,
  InvalidReviewInfo,  // no ticket, or one already used
  DialogAlreadyShowing,
  InternalError,
};

const char* ToString(ReviewErrorCode code);

// The ticket for one review dialog: asked for with RequestReviewFlow and
// spent by LaunchReviewFlow.
struct ReviewInfo {
  std::uint64_t id = 0;
  bool used = false;
};

// A request in flight, for a routine to wait on (co_await the shared
// pointer) as well as for its completion.
struct ReviewOperation {
  bool done = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> result;  // RequestReviewFlow only

  bool isDone() const { return done; }
};

}  // namespace platform::store
