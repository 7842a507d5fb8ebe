#include "app/Boot.h"

#include <filesystem>

#include "app/GameTypes.h"
#include "app/WatchedPrefsStore.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/HouseNetworkSettings.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/prefs/DataFolderLock.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/core/SystemInfo.h"
#include "services/GameLanguage.h"

namespace app {

void ApplyOptions(const AppOptions& options) {
  // Every session reads the content it was asked for; an earlier session of
  // the same process may have pointed elsewhere.
  engine::Application::SetContentPath(options.contentDir);
  // An empty folder or an unset memory size leaves the current value as it is, even one set by an
  // earlier call.
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (options.memoryMb) engine::SystemInfo::SetSystemMemorySizeOverride(*options.memoryMb);
  // Must come after the content path is set and before the names below are read from the settings.
  engine::Settings::Reload();
  // The game's names live in its settings, not in the engine.
  engine::Application::SetIdentifier(engine::Settings::GetString("app.identifier", engine::Application::identifier()));
  engine::Application::SetDataFolderName(engine::Settings::GetString("app.dataFolder", "tramline"));
}

namespace {
// The data folder this game holds while it runs.
std::unique_ptr<engine::DataFolderLock>& HeldFolder() {
  static std::unique_ptr<engine::DataFolderLock> lock;
  return lock;
}

void ConfigureAnalytics() {
  platform::analytics::ServiceConfig c;
  c.dataFolder = engine::Application::persistentDataPath();
  c.collectorUrl = engine::Settings::GetString("analytics.collectorUrl", "");
  c.remoteConfigUrl = engine::Settings::GetString("analytics.remoteConfigUrl", "");
  c.remoteConfigFile = engine::Settings::GetString("analytics.remoteConfigFile", "remote_config.json");
  // The floor of 1 is applied before the cast: a setting of -1 would otherwise become a huge
  // size_t.
  c.batchSize = size_t(std::max(1, engine::Settings::GetInt("analytics.batchSize", 50)));
  // Reachability is looked up on each call, so a network that drops later in the session is
  // noticed.
  c.isNetworkReachable = [] {
    return platform::device::Reachability::Current() != platform::device::NetworkReachability::NotReachable;
  };
  platform::analytics::Configure(c);
}
}  // namespace

std::unique_ptr<engine::World> Boot(const AppOptions& options, std::unique_ptr<engine::Clock> clock) {
  // What an earlier session of this process met is not this one's trouble.
  engine::PlayerErrors::Clear();
  ApplyOptions(options);
  const std::filesystem::path dataDir = engine::Application::persistentDataPath();
  // An earlier session of this process that was not shut down let go of it.
  HeldFolder().reset();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  bool heldByOther = false;
  HeldFolder() = engine::DataFolderLock::Acquire(dataDir, heldByOther);
  if (heldByOther) {
    // The save and the outbox are the other copy's: this one touches
    // neither, says so and ends before the first frame.
    engine::PlayerPrefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    RegisterAllTypes();
    auto world = std::make_unique<engine::World>(std::move(clock));
    engine::PlayerErrors::Report(engine::ErrorEffect::Stops, dataDir.string(),
                                 "another copy of the game is running on this data folder; close it first, or "
                                 "give this one a folder of its own with --data-dir");
    return world;
  }
  OpenWatchedPrefs(dataDir);
  RegisterAllTypes();
  ConfigureAnalytics();
  if (auto layers = engine::Settings::GetSection("physics.layers"); !layers.is_null()) engine::LayerMask::LoadNames(layers);
  platform::ads::HouseNetwork::Configure(
      platform::ads::HouseNetworkSettings::FromJson(engine::Settings::GetSection("ads")));
  // A run that is driven or headless makes its random choices (traffic, the
  // levels drawn after the last, the ad network's fills) from --seed, so
  // that the same flags play the same run; a player's game stays unseeded.
  if (options.headless || options.autoplay || !options.script.empty() || !options.record.empty()) {
    engine::Random::InitState(options.seed);
    platform::ads::HouseNetwork::Seed(options.seed);
  }
  auto world = std::make_unique<engine::World>(std::move(clock));
  game_language::ChooseAtStart(options.language);
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    engine::PlayerErrors::Report(engine::ErrorEffect::Stops,
                                 (engine::Application::contentPath() / "build.json").string(),
                                 "the build list has no scenes");
  } else {
    engine::SceneManager::LoadScene(0);
  }
  return world;
}

void Shutdown(std::unique_ptr<engine::World>& world) {
  if (world) world->SendApplicationQuit();
  engine::PlayerPrefs::Save();
  world.reset();
  platform::analytics::Shutdown();
  HeldFolder().reset();
}

}  // namespace app
