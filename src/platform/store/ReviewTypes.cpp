/*
 * Names review error codes for text output; a value outside the enumerators falls past the switch
 * and reads as InternalError, so the result is never null.
 */
#include "platform/store/ReviewTypes.h"

namespace platform::store {

const char* ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case ReviewErrorCode::InvalidReviewInfo:
      return "InvalidReviewInfo";
    case ReviewErrorCode::DialogAlreadyShowing:
      return "DialogAlreadyShowing";
    case ReviewErrorCode::InternalError:
      return "InternalError";
  }
  return "InternalError";
}

}  // namespace platform::store
