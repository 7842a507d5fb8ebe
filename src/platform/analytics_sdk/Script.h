#pragma once
#include <optional>
#include <string>

#include "platform/analytics_sdk/App.h"

namespace platform::analytics {

// What tests make the service do in place of its desktop behaviour. Settings
// hold until changed or Reset. A collector that is down needs no script:
// point the collector URL at a closed loopback port.
class Script {
 public:
  static void Reset();

  // The dependency check reports this status instead of checking.
  static void SetDependencyStatus(std::optional<DependencyStatus> status);
  // Every completion of the service arrives this many seconds late.
  static void SetCompletionDelay(double seconds);
  // Fetches fail with this reason without reaching their source.
  static void FailFetches(const std::string& reason);
  // Fetches receive this text instead of asking their source.
  static void AnswerFetchesWith(const std::string& body);
  // The app instance id request fails.
  static void FailAppInstanceId(bool fail);

  // Read by the service.
  static std::optional<DependencyStatus> DependencyStatusOverride();
  static double CompletionDelay();
  static std::optional<std::string> FetchFailure();
  static std::optional<std::string> FetchAnswer();
  static bool AppInstanceIdFails();
};

}  // namespace platform::analytics
