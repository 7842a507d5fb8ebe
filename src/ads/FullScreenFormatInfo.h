#pragma once

#include "ads/AdManager.h"
#include "platform/ads_sdk/AdValues.h"
#include "platform/ads_sdk/FullScreenAd.h"

namespace Vantoro::AdMob {

// What tells the full-screen formats apart.
struct FullScreenFormatInfo {
  const char* name;      // in log lines: "Rewarded", "Interstitial", "Rewarded Interstitial"
  const char* testAdId;  // the SDK's sample unit id, used in development builds
  bool rewarded;
  // Rotation stops once the unit is chosen: the cursor moves on by one and
  // excluded units are skipped only at the next rotation.
  bool shortRotation;
  // Explicit loads and the already-loaded cases move the last chosen unit
  // even to an excluded one.
  bool lastIndexFollowsExcluded;
  // A successful load clears the unit's counter but leaves a pending retry.
  bool successKeepsRetry;
  bool loadedLogHasResponse;
  bool AdManager::*activeFlag;
  AdEvents AdManager::*events;
  // Paid events go to attribution (null: not reported).
  void (*trackPaid)(const platform::ads::AdValue&, const platform::ads::FullScreenAd&);
};

}  // namespace Vantoro::AdMob
