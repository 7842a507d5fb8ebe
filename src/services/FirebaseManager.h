#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"

namespace platform::analytics {
class App;
class RemoteConfig;
}  // namespace platform::analytics

namespace Vantoro::Firebase {

// The game's one gateway to analytics (events, screen views) and remote
// configuration (switches with local defaults, fetched once per run). Lives
// for the whole process; a second copy removes itself.
class FirebaseManager : public engine::Component {
 public:
  struct DefaultValue {
    enum class ValueType { String = 0, Bool = 1, Long = 2, Double = 3 };
    std::string Key;
    std::string Value;
    ValueType Type = ValueType::String;
    static void Reflect(engine::TypeBuilder<DefaultValue>& t);
  };

  static inline engine::WorldRef<FirebaseManager> Main;

  std::vector<DefaultValue> _defaultValues;

  bool Initialized() const { return shared_->initialized; }
  bool dataLoaded() const { return shared_->dataLoaded; }
  std::optional<std::string> Firebase_Instance_ID() const;
  // Names logged before the service was ready, in order; sent once it is.
  std::vector<std::string> _offlineEvents() const;

  // Hears every event logged, in every build (the headless runner's report).
  static void SetEventObserver(std::function<void(const std::string&)> observer);

  void LogEvent(const std::string& eventName, const engine::Object* sender);
  void LogEvent(const std::string& eventName) { LogEvent(eventName, nullptr); }
  void SetScreen(const std::string& screenName, const engine::Object* sender);

  // Remote values. Before the defaults are set up these report an error and
  // give the empty value; the Try forms warn and return false instead.
  std::string GetString(const std::string& key);
  bool GetBool(const std::string& key);
  int64_t GetLong(const std::string& key);
  double GetDouble(const std::string& key);
  // The key's text split on every ";"; nullopt (with an error) when a piece
  // does not read as the type.
  std::vector<std::string> GetStrings(const std::string& key);
  std::optional<std::vector<bool>> GetBools(const std::string& key);
  std::optional<std::vector<int64_t>> GetLongs(const std::string& key);
  std::optional<std::vector<double>> GetDoubles(const std::string& key);
  bool TryGetString(const std::string& key, std::string& value);
  bool TryGetBool(const std::string& key, bool& value);
  bool TryGetLong(const std::string& key, int64_t& value);
  bool TryGetDouble(const std::string& key, double& value);
  bool TryGetStrings(const std::string& key, std::vector<std::string>& value);
  bool TryGetBools(const std::string& key, std::vector<bool>& value);
  bool TryGetLongs(const std::string& key, std::vector<int64_t>& value);
  bool TryGetDoubles(const std::string& key, std::vector<double>& value);

  void Awake() override;

  static void Reflect(engine::TypeBuilder<FirebaseManager>& t);

  // The state the service's worker threads touch; shared so that a late
  // completion never reaches a destroyed component.
  struct Shared {
    std::atomic<bool> initialized{false};
    std::atomic<bool> dataLoaded{false};
    std::mutex mutex;  // guards everything below
    std::vector<std::string> offlineEvents;
    std::optional<std::string> instanceId;
    std::shared_ptr<platform::analytics::App> app;
    std::shared_ptr<platform::analytics::RemoteConfig> remoteConfig;
    std::vector<DefaultValue> defaults;
  };

 private:
  void CheckDependencies();
  std::shared_ptr<platform::analytics::RemoteConfig> Config() const;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// Lets scene data (a button's click list) log an event or a screen: Connect
// a sender, then one LogEvent or SetScreen.
class FirebaseHandler : public engine::Component {
 public:
  engine::Ref<engine::Object> _connectedObject;
  void Connect(engine::Object* sender);
  void LogEvent(const std::string& eventName);
  void SetScreen(const std::string& screenName);
  static void Reflect(engine::TypeBuilder<FirebaseHandler>& t);
};

// Conversions of remote-configuration text as the game reads it.
namespace text {
std::optional<bool> ReadBool(const std::string& s);
std::optional<int64_t> ReadLong(const std::string& s);
std::optional<double> ReadDouble(const std::string& s);
std::vector<std::string> Split(const std::string& s);
}  // namespace text

}  // namespace Vantoro::Firebase

namespace engine {
inline constexpr std::array<std::string_view, 4> kRemoteDefaultTypeNames = {"String", "Bool", "Long", "Double"};
ENGINE_NAMED_ENUM_CODEC(Vantoro::Firebase::FirebaseManager::DefaultValue::ValueType, kRemoteDefaultTypeNames);
}  // namespace engine
