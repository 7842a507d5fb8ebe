#pragma once
#include <string>

#include "platform/attribution_sdk/AdImpression.h"
#include "platform/attribution_sdk/AttributionConfig.h"

namespace platform::attribution {

// Attribution of installs and ad revenue. Records go to the analytics
// service's outbox (source "attribution"), so the analytics service must be
// configured first. The app key never appears whole in a log.
class Attribution {
 public:
  static constexpr int kInitOk = 0;
  static constexpr int kInitInvalidAppKey = 1;
  static constexpr int kInitNoStorage = 2;
  static constexpr const char* kEventAdImpression = "ad_impression";

  static void PreInitSdk(const std::string& appKey);
  // Reports through config.onInitCompleted, then config.onAttributionResult.
  static void InitSdk(const std::string& appKey, const InitConfig& config, const RemoteConfigRecord& remoteConfig);
  static bool IsInitialized();

  // Written to the outbox at once; before InitSdk the record waits there too.
  static void TrackAdImpression(const AdImpression& impression);

  // Stops the callback thread and forgets the initialisation (tests, exit).
  static void Shutdown();
};

}  // namespace platform::attribution
