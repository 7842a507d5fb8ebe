#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::analytics {

using ParameterValue = std::variant<std::string, std::int64_t, double, bool>;

struct Parameter {
  std::string name;
  ParameterValue value;
};

// Event names and parameters the service itself defines.
inline constexpr const char* kEventScreenView = "screen_view";
inline constexpr const char* kParameterScreenName = "screen_name";
inline constexpr const char* kParameterScreenClass = "screen_class";

class Analytics {
 public:
  // On by default. While off, events are dropped, not queued.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool IsAnalyticsCollectionEnabled();

  // The event is in the outbox on disk when these return. Names are kept as
  // given; an empty name is refused with a warning.
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  // The standard screen-view event; an empty class is left out.
  static void LogScreenView(const std::string& screenName, const std::string& screenClass = {});

  // The app instance id, kept in the data folder so it is the same on every
  // run. The completion runs on the service's worker thread and gets nothing
  // when the id cannot be read or stored.
  static void GetAppInstanceIdAsync(std::function<void(std::optional<std::string>)> completion);

  // Events not yet acknowledged by the collector.
  static std::size_t PendingEventCount();
};

}  // namespace platform::analytics
