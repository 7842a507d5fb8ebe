/*
 * Turns the age check into a message; an ad still fresh gives nullopt.
 */
#include "platform/ads_sdk/AppOpenAd.h"

namespace platform::ads {

std::optional<std::string> AppOpenAd::ExpiryReason() const {
  if (!IsExpired()) return std::nullopt;
  return "The app-open ad has expired; load a new one.";
}

}  // namespace platform::ads
