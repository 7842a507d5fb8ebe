/*
 * Joins an error's code, message and domain into one line.
 */
#include "platform/ads_sdk/AdError.h"

namespace platform::ads {

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

}  // namespace platform::ads
