#pragma once
#include <functional>
#include <map>
#include <string>

namespace platform::attribution {

using AttributionTable = std::map<std::string, std::string>;

// Switches and callbacks handed to InitSdk. The callbacks run on the SDK's
// worker thread.
struct InitConfig {
  bool debugMode = false;
  // The SDK's own log lines; warnings are written either way.
  bool logEnabled = false;
  bool childDirected = false;
  bool ageRestrictedUser = false;
  bool gdprRegion = false;
  bool deferredDeeplinkEnabled = false;
  // How long the SDK waits for a tracking-permission answer before starting.
  int waitingIntervalSeconds = 0;

  // 0 once initialised; otherwise one of the Attribution::kInit... codes.
  std::function<void(int code)> onInitCompleted;
  // 0 and the install's attribution, or an error code and an empty table.
  std::function<void(int code, const AttributionTable& attribution)> onAttributionResult;
};

// The SDK's remote-configuration companion.
struct RemoteConfigRecord {
  bool enabled = false;
  std::map<std::string, std::string> customIdProperties;
  std::map<std::string, std::string> customIdUserProperties;
};

}  // namespace platform::attribution
