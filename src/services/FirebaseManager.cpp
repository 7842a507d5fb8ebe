#include "services/FirebaseManager.h"

#include "platform/engine/core/AsciiText.h"
#include "platform/engine/content/ConfigBool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <map>

#include "platform/analytics_sdk/Analytics.h"
#include "platform/analytics_sdk/App.h"
#include "platform/analytics_sdk/RemoteConfig.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"

namespace Vantoro::Firebase {
namespace analytics = platform::analytics;
using engine::Debug;

namespace text {
namespace {
}  // namespace

// The same reading as the configuration service's own.
std::optional<bool> ReadBool(const std::string& s) { return engine::ParseConfigBool(s); }

std::optional<int64_t> ReadLong(const std::string& s) {
  std::string t(engine::TrimSpace(s));
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ReadDouble(const std::string& s) {
  std::string t(engine::TrimSpace(s));
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// Keeps empty pieces: "a;;b" gives three, and a trailing semicolon adds an empty last one. Text
// without a semicolon comes back as a single piece, so the list is never empty.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t semi = s.find(';', start);
    out.push_back(s.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}
}  // namespace text

void FirebaseManager::DefaultValue::Reflect(engine::TypeBuilder<DefaultValue>& t) {
  t.field<&DefaultValue::Key>().field<&DefaultValue::Value>().field<&DefaultValue::Type>();
}

namespace {
std::string SenderText(const engine::Object* sender) { return sender ? sender->DisplayName() : std::string(); }

// Steps 6 to 8 of start-up: defaults, one fetch, activation.
void SetUpRemoteConfig(std::shared_ptr<FirebaseManager::Shared> s) {
  auto rc = analytics::RemoteConfig::DefaultInstance();
  std::vector<FirebaseManager::DefaultValue> defaults;
  {
    std::lock_guard lock(s->mutex);
    defaults = s->defaults;
  }
  // The game reads remote values as soon as the config is published, so it
  // is published only once its defaults are in (or when there are none to
  // set): a read in between would see 0 for a key that has a default.
  auto publish = [s, rc] {
    std::lock_guard lock(s->mutex);
    s->remoteConfig = rc;
  };
  if (!rc) {
    Debug::LogWarning("Remote Config service is not available");
    return;
  }
  using VT = FirebaseManager::DefaultValue::ValueType;
  std::map<std::string, analytics::ConfigDefault> table;
  for (auto& d : defaults) {
    if (table.count(d.Key)) {
      Debug::LogError("Remote Config default for " + d.Key + " is listed twice; no defaults set and no fetch");
      publish();
      return;
    }
    bool blank = std::all_of(d.Value.begin(), d.Value.end(), [](unsigned char c) { return std::isspace(c); });
    switch (d.Type) {
      case VT::String: table[d.Key] = d.Value; continue;
      case VT::Bool:
      case VT::Long:
      case VT::Double: break;
      default: continue;
    }
    if (blank) {
      Debug::LogWarning("Remote Config Default Value for " + d.Key + " is Empty");
      continue;
    }
    bool ok = false;
    if (d.Type == VT::Bool) {
      if (auto b = text::ReadBool(d.Value)) table[d.Key] = *b, ok = true;
    } else if (d.Type == VT::Long) {
      if (auto l = text::ReadLong(d.Value)) table[d.Key] = *l, ok = true;
    } else if (auto v = text::ReadDouble(d.Value)) {
      table[d.Key] = *v, ok = true;
    }
    if (!ok) {
      Debug::LogError("Remote Config default for " + d.Key + " (\"" + d.Value +
                      "\") does not read as its type; no defaults set and no fetch");
      publish();
      return;
    }
  }
  Debug::Log("Remote Config Ready to Fetch Data!");
  rc->SetDefaultsAsync(table, [s, rc, publish] {
    publish();
    Debug::Log("Fetching Remote Config data...");
    rc->FetchAsync(0, [s, rc](bool) {
      analytics::ConfigInfo info = rc->Info();
      if (info.lastFetchStatus != analytics::LastFetchStatus::Success) return;
      // Loaded means the fetched values are the ones read: the game waits
      // for it before it reads the ads switches, so it is set once they are
      // active, not when the answer came.
      rc->ActivateAsync([s, rc](bool) {
        s->dataLoaded = true;
        std::time_t t = std::chrono::system_clock::to_time_t(rc->Info().fetchTime);
        char buf[64];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
        Debug::Log(std::string("Remote data loaded and ready (last fetch time ") + buf + ").");
      });
    });
  });
}
}  // namespace

void FirebaseManager::Awake() {
  if (Main && Main.get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  Main = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  {
    // Must come before CheckDependencies, whose callback leads to SetUpRemoteConfig reading the
    // defaults from the shared block.
    std::lock_guard lock(shared_->mutex);
    shared_->defaults = _defaultValues;
  }
  CheckDependencies();
}

void FirebaseManager::CheckDependencies() {
  // The callback captures the shared block instead of this, so its state stays alive if the
  // manager is destroyed before the check finishes.
  std::shared_ptr<Shared> s = shared_;
  analytics::App::CheckAndFixDependenciesAsync([s](analytics::DependencyStatus status) {
    // On failure initialized is not set, so release builds keep queueing events, and no config is
    // published.
    if (status != analytics::DependencyStatus::Available) {
      Debug::LogWarning(std::string("Could not resolve all analytics dependencies: ") + analytics::ToString(status));
      return;
    }
    Debug::Log("Analytics service initialised");
    {
      std::lock_guard lock(s->mutex);
      s->app = analytics::App::DefaultInstance();
      analytics::Analytics::SetAnalyticsCollectionEnabled(true);
      // Under the queue's lock, so no event logged meanwhile slips between
      // the flush and the flag.
      if (!s->initialized) {
        if (!engine::Application::isDevelopmentBuild())
          for (auto& name : s->offlineEvents) analytics::Analytics::LogEvent(name);
        s->offlineEvents.clear();
        s->initialized = true;
      }
    }
    // The lock is released by now, because this callback and SetUpRemoteConfig take the same mutex
    // themselves. Until an id arrives, Firebase_Instance_ID returns nullopt.
    analytics::Analytics::GetAppInstanceIdAsync([s](std::optional<std::string> id) {
      if (!id) return;
      {
        std::lock_guard lock(s->mutex);
        s->instanceId = id;
      }
      Debug::Log("Analytics app instance id: " + *id);
    });
    SetUpRemoteConfig(s);
  });
}

std::optional<std::string> FirebaseManager::Firebase_Instance_ID() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->instanceId;
}

std::vector<std::string> FirebaseManager::_offlineEvents() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->offlineEvents;
}

namespace {
// The function-local static is built on first use and belongs to no instance, so an observer can
// be set before a manager exists.
std::function<void(const std::string&)>& Observer() {
  static std::function<void(const std::string&)> o;
  return o;
}
}  // namespace

void FirebaseManager::SetEventObserver(std::function<void(const std::string&)> observer) {
  Observer() = std::move(observer);
}

// The observer is told in every build, but a development build then stops without sending or
// queueing. Otherwise the event is sent once start-up is done and queued until then; the lock
// keeps that choice from interleaving with the flush in CheckDependencies. The sender goes into
// the log text only, not to the service.
void FirebaseManager::LogEvent(const std::string& eventName, const engine::Object* sender) {
  if (Observer()) Observer()(eventName);
  Debug::Log("Analytics event: " + eventName + (sender ? " (" + SenderText(sender) + ")" : std::string()));
  if (engine::Application::isDevelopmentBuild()) return;
  std::lock_guard lock(shared_->mutex);
  if (shared_->initialized)
    analytics::Analytics::LogEvent(eventName);
  else
    shared_->offlineEvents.push_back(eventName);
}

// Unlike an event, a screen set before initialisation is dropped with a warning and not replayed
// later.
void FirebaseManager::SetScreen(const std::string& screenName, const engine::Object* sender) {
  if (!shared_->initialized) {
    Debug::LogWarning("Analytics not ready: could not set the screen " + screenName);
    return;
  }
  Debug::Log("Analytics screen: " + screenName + (sender ? " (" + SenderText(sender) + ")" : std::string()));
  if (engine::Application::isDevelopmentBuild()) return;
  analytics::Analytics::LogScreenView(screenName);
}

std::shared_ptr<analytics::RemoteConfig> FirebaseManager::Config() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->remoteConfig;
}

namespace {
// nullopt means that no config is published, not that the key is unknown. The typed getters
// convert the returned text with the readers in the text namespace.
std::optional<std::string> RawValue(const std::shared_ptr<analytics::RemoteConfig>& rc, const std::string& key,
                                    bool reportMissing) {
  if (!rc) {
    if (reportMissing) Debug::LogError("Remote Config is not set up yet: cannot read " + key);
    return std::nullopt;
  }
  return rc->GetValue(key).StringValue();
}

// One bad piece rejects the whole list: "1;2;x" read as longs gives nullopt, not 1 and 2. An empty
// piece is not a number either, so "1;2;" fails as well.
template <class T, class Conv>
std::optional<std::vector<T>> SplitAs(const std::string& textValue, const std::string& key, Conv conv) {
  std::vector<T> out;
  for (auto& piece : text::Split(textValue)) {
    auto v = conv(piece);
    if (!v) {
      Debug::LogError("Remote Config value of " + key + " has a piece that is not a number or a boolean: \"" +
                      piece + "\"");
      return std::nullopt;
    }
    out.push_back(*v);
  }
  return out;
}

void WarnNotReady(const std::string& key) {
  Debug::LogWarning("Could not fetch Value for " + key + ", Remote Config not yet initialized.");
}
}  // namespace

std::string FirebaseManager::GetString(const std::string& key) { return RawValue(Config(), key, true).value_or(""); }
// False can also mean that no config is published or that ReadBool rejected the text. GetLong and
// GetDouble return 0 in the same two cases; the Try variants tell the first one apart.
bool FirebaseManager::GetBool(const std::string& key) {
  auto v = RawValue(Config(), key, true);
  return v ? text::ReadBool(*v).value_or(false) : false;
}
int64_t FirebaseManager::GetLong(const std::string& key) {
  auto v = RawValue(Config(), key, true);
  return v ? text::ReadLong(*v).value_or(0) : 0;
}
double FirebaseManager::GetDouble(const std::string& key) {
  auto v = RawValue(Config(), key, true);
  return v ? text::ReadDouble(*v).value_or(0) : 0;
}
std::vector<std::string> FirebaseManager::GetStrings(const std::string& key) {
  return text::Split(RawValue(Config(), key, true).value_or(""));
}
std::optional<std::vector<bool>> FirebaseManager::GetBools(const std::string& key) {
  return SplitAs<bool>(RawValue(Config(), key, true).value_or(""), key, text::ReadBool);
}
std::optional<std::vector<int64_t>> FirebaseManager::GetLongs(const std::string& key) {
  return SplitAs<int64_t>(RawValue(Config(), key, true).value_or(""), key, text::ReadLong);
}
std::optional<std::vector<double>> FirebaseManager::GetDoubles(const std::string& key) {
  return SplitAs<double>(RawValue(Config(), key, true).value_or(""), key, text::ReadDouble);
}

namespace {
// The output is reset first, so a failed call does not leave the caller's old value. True means
// only that a config was there: "abc" read as a long gives true with 0.
template <class T, class Get>
bool TryGet(FirebaseManager& m, const std::shared_ptr<analytics::RemoteConfig>& rc, const std::string& key, T& value,
            Get get) {
  value = T{};
  if (!rc) {
    WarnNotReady(key);
    return false;
  }
  value = get(m, key);
  return true;
}
// Unlike TryGet, this also returns false when a piece does not convert, because the number and
// boolean list getters report that through nullopt. The list is then left empty.
template <class T, class Get>
bool TryGetList(FirebaseManager& m, const std::shared_ptr<analytics::RemoteConfig>& rc, const std::string& key,
                std::vector<T>& value, Get get) {
  value.clear();
  if (!rc) {
    WarnNotReady(key);
    return false;
  }
  auto v = get(m, key);
  if (!v) return false;
  value = *v;
  return true;
}
}  // namespace

bool FirebaseManager::TryGetString(const std::string& k, std::string& v) {
  return TryGet(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetString(key); });
}
bool FirebaseManager::TryGetBool(const std::string& k, bool& v) {
  return TryGet(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetBool(key); });
}
bool FirebaseManager::TryGetLong(const std::string& k, int64_t& v) {
  return TryGet(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetLong(key); });
}
bool FirebaseManager::TryGetDouble(const std::string& k, double& v) {
  return TryGet(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetDouble(key); });
}
bool FirebaseManager::TryGetStrings(const std::string& k, std::vector<std::string>& v) {
  return TryGet(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetStrings(key); });
}
bool FirebaseManager::TryGetBools(const std::string& k, std::vector<bool>& v) {
  return TryGetList(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetBools(key); });
}
bool FirebaseManager::TryGetLongs(const std::string& k, std::vector<int64_t>& v) {
  return TryGetList(*this, Config(), k, v, [](FirebaseManager& m, const std::string& key) { return m.GetLongs(key); });
}
bool FirebaseManager::TryGetDoubles(const std::string& k, std::vector<double>& v) {
  return TryGetList(*this, Config(), k, v,
                    [](FirebaseManager& m, const std::string& key) { return m.GetDoubles(key); });
}

void FirebaseManager::Reflect(engine::TypeBuilder<FirebaseManager>& t) {
  // A lower order than the -900 of CustomQualitySettings, whose Awake logs through Main and needs
  // it set by then.
  t.field<&FirebaseManager::_defaultValues>().executionOrder(-1000);
}

void FirebaseHandler::Connect(engine::Object* sender) { _connectedObject = sender; }

// Uses up the connection even when no manager exists and the event goes nowhere, so each call
// needs its own Connect.
void FirebaseHandler::LogEvent(const std::string& eventName) {
  if (!_connectedObject) {
    Debug::LogWarning("An event was logged through the handler on " + name() +
                      " without a connection established first");
    return;
  }
  if (FirebaseManager::Main) FirebaseManager::Main->LogEvent(eventName, _connectedObject.get());
  _connectedObject = nullptr;
}

// Shares the single connection with LogEvent, so logging an event and setting a screen takes two
// Connect calls.
void FirebaseHandler::SetScreen(const std::string& screenName) {
  if (!_connectedObject) {
    Debug::LogWarning("A screen was set through the handler on " + name() +
                      " without a connection established first");
    return;
  }
  if (FirebaseManager::Main) FirebaseManager::Main->SetScreen(screenName, _connectedObject.get());
  _connectedObject = nullptr;
}

void FirebaseHandler::Reflect(engine::TypeBuilder<FirebaseHandler>& t) {
  t.op<&FirebaseHandler::Connect>()
      .op<&FirebaseHandler::LogEvent>()
      .op<&FirebaseHandler::SetScreen>();
}


TL_REGISTER_TYPE(FirebaseManager)
TL_REGISTER_TYPE(FirebaseHandler)

}  // namespace Vantoro::Firebase
