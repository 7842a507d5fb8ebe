#include "platform/analytics_sdk/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"

namespace platform::analytics {
namespace {

// std::to_chars gives the shortest text that reads back as the same double, whatever the locale:
// 0.1 becomes "0.1", where std::to_string would give "0.100000".
std::string DoubleText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string DefaultText(const ConfigDefault& v) {
  struct {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return DoubleText(d); }
  } text;
  return std::visit(text, v);
}

// The file must stay inside the data folder: the setting names a file there,
// never a way out of it.
bool IsPlainRelative(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute()) return false;
  // Compares whole components, so "a..b/c" passes while "a/../b" is refused even though it would
  // resolve inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// The configured address without credentials or query, which may carry keys.
std::string UrlForLog(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  auto scheme = out.find("://");
  auto at = out.find('@', scheme == std::string::npos ? 0 : scheme + 3);
  auto slash = out.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  // The '@' ends the credentials only when it stands before the first slash after the scheme. With
  // "://" at index 5 and '@' at 11, the four characters from index 8 go, the '@' included.
  if (scheme != std::string::npos && at != std::string::npos && at < slash) out.erase(scheme + 3, at - scheme - 2);
  return out;
}

}  // namespace

const char* ToString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::NoFetchYet:
      return "NoFetchYet";
    case LastFetchStatus::Pending:
      return "Pending";
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
  }
  return "NoFetchYet";
}

RemoteConfig::RemoteConfig(const ServiceConfig& config, std::shared_ptr<Worker> worker)
    : config_(config), worker_(std::move(worker)) {}

std::shared_ptr<RemoteConfig> RemoteConfig::DefaultInstance() {
  auto service = Service::Current();
  return service ? service->remoteConfig() : nullptr;
}

// The delay is read when the task is posted, so changing the script later does not move tasks
// already queued.
void RemoteConfig::Post(std::function<void()> task) { worker_->Post(Script::CompletionDelay(), std::move(task)); }

void RemoteConfig::SetDefaults(const std::map<std::string, ConfigDefault>& defaults) {
  Values texts;
  for (const auto& [key, value] : defaults) texts[key] = DefaultText(value);
  std::lock_guard lock(mutex_);
  defaults_ = std::move(texts);
}

void RemoteConfig::SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults,
                                    std::function<void()> completion) {
  SetDefaults(defaults);
  Post([completion = std::move(completion)] {
    if (completion) completion();
  });
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(bool)> completion) {
  {
    std::lock_guard lock(mutex_);
    // Set before posting: done afterwards, it could overwrite the result of a task that had
    // already finished.
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  // The captured pointer keeps this object alive while the task is queued; shared_from_this throws
  // unless a shared_ptr already owns the object.
  Post([self = shared_from_this(), cacheExpirationSeconds, completion = std::move(completion)] {
    bool cached = false;
    {
      std::lock_guard lock(self->mutex_);
      auto age = std::chrono::system_clock::now() - self->info_.fetchTime;
      // A zero fetch time means no fetch has succeeded yet, so nothing is cached. With an
      // expiration of 60, values 45 s old are reused and values 90 s old are fetched again.
      cached = self->info_.fetchTime.time_since_epoch().count() != 0 &&
               age < std::chrono::duration<double>(cacheExpirationSeconds);
    }
    std::string error;
    std::optional<Values> values;
    // Runs without the lock, since a request may block for its whole timeout and the getters need
    // the mutex meanwhile.
    if (!cached) values = self->Fetch(error);
    {
      std::lock_guard lock(self->mutex_);
      if (cached) {
        // A cache hit reports success but leaves fetchTime alone, so reuse does not extend the
        // values' lifetime.
        self->info_.lastFetchStatus = LastFetchStatus::Success;
        self->info_.lastFetchError.clear();
      } else if (values) {
        self->fetched_ = std::move(*values);
        self->fetchedPending_ = true;
        self->info_.lastFetchStatus = LastFetchStatus::Success;
        self->info_.fetchTime = std::chrono::system_clock::now();
        self->info_.lastFetchError.clear();
      } else {
        self->info_.lastFetchStatus = LastFetchStatus::Failure;
        self->info_.lastFetchError = error;
      }
    }
    if (!cached && !values) engine::Debug::LogWarning("remote config: fetch failed: " + error);
    // Called after the lock is released, because a completion that calls GetValue or Info would
    // otherwise deadlock on the non-recursive mutex.
    if (completion) completion(cached || values.has_value());
  });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> completion) {
  Post([self = shared_from_this(), completion = std::move(completion)] {
    bool activated = false;
    {
      std::lock_guard lock(self->mutex_);
      if (self->fetchedPending_) {
        // Replaces the whole set: a key missing from the new answer falls back to its default.
        // Clearing the flag makes a second activation without a new fetch report false.
        self->active_ = self->fetched_;
        self->fetchedPending_ = false;
        activated = true;
      }
    }
    if (completion) completion(activated);
  });
}

std::optional<RemoteConfig::Values> RemoteConfig::Fetch(std::string& error) const {
  if (auto reason = Script::FetchFailure()) {
    error = *reason;
    return std::nullopt;
  }
  if (auto body = Script::FetchAnswer()) return ReadAnswer(*body, "the scripted answer", error);

  if (!config_.remoteConfigUrl.empty()) {
    if (config_.isNetworkReachable && !config_.isNetworkReachable()) {
      error = "the network is not reachable";
      return std::nullopt;
    }
    engine::web::HttpRequest request;
    request.url = config_.remoteConfigUrl;
    request.timeoutSeconds = config_.requestTimeoutSeconds;
    request.shouldAbort = [this] { return abandoned_.load(); };
    auto response = engine::web::PerformBlocking(request);
    if (!response.ok()) {
      error = UrlForLog(config_.remoteConfigUrl) + ": " + response.error;
      return std::nullopt;
    }
    return ReadAnswer(response.body, UrlForLog(config_.remoteConfigUrl), error);
  }

  if (config_.remoteConfigFile.empty() || config_.dataFolder.empty()) {
    error = "no remote config source is configured";
    return std::nullopt;
  }
  std::filesystem::path file(config_.remoteConfigFile);
  if (!IsPlainRelative(file)) {
    error = "the remote config file \"" + config_.remoteConfigFile + "\" must be a path inside the data folder";
    return std::nullopt;
  }
  std::string body;
  if (!ReadWholeFile(config_.dataFolder / file, body, error)) return std::nullopt;
  return ReadAnswer(body, (config_.dataFolder / file).string(), error);
}

std::optional<RemoteConfig::Values> RemoteConfig::ReadAnswer(const std::string& body, const std::string& origin,
                                                             std::string& error) const {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw. An
  // empty object is accepted and later activates as an empty set.
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = origin + " is not a JSON object; the current values stay";
    return std::nullopt;
  }
  Values values;
  for (const auto& [key, v] : json.items()) {
    if (v.is_string()) {
      values[key] = v.get<std::string>();
    } else if (v.is_boolean()) {
      values[key] = v.get<bool>() ? "true" : "false";
    } else if (v.is_number_unsigned()) {
      // This branch comes before the signed one because is_number_integer is also true for
      // unsigned values, and 18446744073709551615 does not fit int64_t.
      values[key] = std::to_string(v.get<std::uint64_t>());
    } else if (v.is_number_integer()) {
      values[key] = std::to_string(v.get<std::int64_t>());
    } else if (v.is_number_float()) {
      values[key] = DoubleText(v.get<double>());
    } else {
      engine::Debug::LogWarning("remote config: " + key + " in " + origin +
                                " is not a string, boolean or number; ignored");
    }
  }
  return values;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return {key, it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {key, it->second, ValueSource::DefaultValue};
  return {key, "", ValueSource::StaticValue};
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [k, v] : defaults_) keys.push_back(k);
  for (const auto& [k, v] : active_)
    if (!defaults_.count(k)) keys.push_back(k);
  // Each group is sorted already, but their concatenation is not: defaults a, c and active b, c
  // give a, c, b before this sort.
  std::sort(keys.begin(), keys.end());
  return keys;
}

ConfigInfo RemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

}  // namespace platform::analytics
