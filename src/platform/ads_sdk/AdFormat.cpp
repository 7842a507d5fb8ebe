/*
 * Maps ad formats to their settings keys and tells which formats carry a reward.
 */
#include "platform/ads_sdk/AdFormat.h"

namespace platform::ads {

const char* SettingsKey(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewardedInterstitial";
    case AdFormat::AppOpen:
      return "appOpen";
    case AdFormat::Banner:
      return "banner";
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn about an
  // unhandled format.
  return "unknown";
}

bool IsRewardedFormat(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace platform::ads
