#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/analytics_sdk/ConfigValue.h"
#include "platform/analytics_sdk/ServiceConfig.h"
#include "platform/analytics_sdk/Worker.h"

namespace platform::analytics {

enum class LastFetchStatus { NoFetchYet, Pending, Success, Failure };

const char* ToString(LastFetchStatus status);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  // When the values now fetched were received; the epoch before any success.
  std::chrono::system_clock::time_point fetchTime{};
  // Why the last fetch failed; empty otherwise.
  std::string lastFetchError;
};

using ConfigDefault = std::variant<std::string, bool, std::int64_t, double>;

// Keyed values with local defaults, replaced by fetched values once those are
// activated. The source is the configured URL (a GET answered with a JSON
// object of key → string, boolean or number) or, without one, a JSON file of
// the same shape in the data folder. Requests and completions run on the
// service's worker thread; the getters may be called from any thread.
class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
 public:
  RemoteConfig(const ServiceConfig& config, std::shared_ptr<Worker> worker);

  // Null until the service is configured.
  static std::shared_ptr<RemoteConfig> DefaultInstance();

  // Replaces the defaults.
  void SetDefaults(const std::map<std::string, ConfigDefault>& defaults);
  void SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults, std::function<void()> completion);

  // Asks the source unless the last successful fetch is younger than
  // `cacheExpirationSeconds` (0 always asks). The completion gets whether
  // values were fetched; a failure keeps the values as they were.
  void FetchAsync(double cacheExpirationSeconds, std::function<void(bool fetched)> completion);
  // Makes the fetched values the active ones. The completion gets whether
  // anything new was activated.
  void ActivateAsync(std::function<void(bool activated)> completion);

  ConfigValue GetValue(const std::string& key) const;
  std::vector<std::string> Keys() const;
  ConfigInfo Info() const;

  // The game is quitting: a fetch in flight is given up at once (it fails
  // as a fetch does), so quitting never waits on a source that does not answer.
  void Abandon() { abandoned_ = true; }

 private:
  // Key → text, or the reason the answer was refused.
  using Values = std::map<std::string, std::string>;
  std::optional<Values> Fetch(std::string& error) const;
  std::optional<Values> ReadAnswer(const std::string& body, const std::string& origin, std::string& error) const;
  void Post(std::function<void()> task);

  ServiceConfig config_;
  std::shared_ptr<Worker> worker_;
  std::atomic<bool> abandoned_{false};
  mutable std::mutex mutex_;
  Values defaults_;
  Values fetched_;
  Values active_;
  bool fetchedPending_ = false;  // fetched but not activated yet
  ConfigInfo info_;
};

}  // namespace platform::analytics
