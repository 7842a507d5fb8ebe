#include "platform/attribution_sdk/Attribution.h"

#include <memory>
#include <mutex>

#include "platform/analytics_sdk/Service.h"
#include "platform/analytics_sdk/Worker.h"
#include "platform/attribution_sdk/AppKey.h"
#include "platform/attribution_sdk/Script.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/ProcessState.h"

namespace platform::attribution {
namespace {

struct State {
  std::string preInitKey;
  bool preInitialised = false;
  bool initialised = false;
  bool debugMode = false;
  std::shared_ptr<analytics::Worker> worker;
};

std::mutex g_mutex;
State g_state;

}  // namespace

void Attribution::PreInitSdk(const std::string& appKey) {
  bool debug;
  {
    std::lock_guard lock(g_mutex);
    g_state.preInitKey = appKey;
    g_state.preInitialised = true;
    debug = g_state.debugMode;
  }
  // Until an InitSdk call has turned debugMode on, a non-empty key is logged here as plain
  // asterisks.
  engine::Debug::Log("attribution: pre-initialised with app key " + MaskAppKey(appKey, debug));
}

void Attribution::InitSdk(const std::string& appKey, const InitConfig& config, const RemoteConfigRecord& remoteConfig) {
  std::shared_ptr<analytics::Worker> worker;
  bool wasPreInitialised;
  std::string preInitKey;
  {
    std::lock_guard lock(g_mutex);
    g_state.debugMode = config.debugMode;
    // A repeated InitSdk reuses the running worker. The local shared_ptr keeps it alive for the
    // Post below even if Shutdown empties the state meanwhile.
    if (!g_state.worker) g_state.worker = analytics::Worker::Create();
    worker = g_state.worker;
    wasPreInitialised = g_state.preInitialised;
    preInitKey = g_state.preInitKey;
  }
  const std::string masked = MaskAppKey(appKey, config.debugMode);
  if (!wasPreInitialised) {
    engine::Debug::LogWarning("attribution: initialised without pre-initialisation");
  } else if (preInitKey != appKey) {
    engine::Debug::LogWarning(
        "attribution: the app key differs from the pre-initialisation one; "
        "using " +
        masked);
  }

  int code = kInitOk;
  if (appKey.empty()) {
    engine::Debug::LogWarning("attribution: no app key; the SDK stays off");
    code = kInitInvalidAppKey;
  } else if (auto service = analytics::Service::Current(); !service || !service->outbox()) {
    engine::Debug::LogWarning("attribution: the analytics outbox is not available");
    code = kInitNoStorage;
  }
  // A scripted code replaces failures as well as success, so a test can get kInitOk with an empty
  // key. It must be applied before the flag is stored.
  if (auto scripted = Script::InitCode()) code = *scripted;
  if (config.logEnabled) {
    engine::Debug::Log("attribution: initialising with app key " + masked + ", debug " +
                       (config.debugMode ? "on" : "off") + ", remote config " + (remoteConfig.enabled ? "on" : "off"));
  }
  {
    std::lock_guard lock(g_mutex);
    // Stored before the callbacks are posted, so onInitCompleted can already ask IsInitialized.
    g_state.initialised = code == kInitOk;
  }

  auto result = Script::AttributionResult();
  if (!result) result = std::make_pair(0, AttributionTable{{"attribution_type", "organic"}});
  // The lambda owns copies because config is the caller's and may be gone when it runs. A failed
  // initialisation ends after onInit, and a non-zero result code delivers an empty table even if
  // one was scripted.
  worker->Post(0, [code, result = *result, onInit = config.onInitCompleted, onResult = config.onAttributionResult] {
    if (onInit) onInit(code);
    if (code != kInitOk) return;
    if (onResult) onResult(result.first, result.first == 0 ? result.second : AttributionTable{});
  });
}

bool Attribution::IsInitialized() {
  std::lock_guard lock(g_mutex);
  return g_state.initialised;
}

void Attribution::TrackAdImpression(const AdImpression& impression) {
  if (auto problem = impression.Problem(); !problem.empty()) {
    engine::Debug::LogWarning("attribution: ad impression of " + impression.adId + " refused: " + problem);
    return;
  }
  auto service = analytics::Service::Current();
  if (!service) {
    engine::Debug::LogWarning("attribution: ad impression of " + impression.adId +
                              " dropped: the analytics service is not configured");
    return;
  }
  service->Submit("attribution", kEventAdImpression, impression.ToJson());
}

// The attribution worker of a closed game stops with it.
[[maybe_unused]] const bool kAttributionStops = (engine::ProcessState::ResetWhenWorldCloses(&Attribution::Shutdown), true);

void Attribution::Shutdown() {
  std::shared_ptr<analytics::Worker> worker;
  {
    std::lock_guard lock(g_mutex);
    // The worker is moved out so that Stop runs without the lock; a callback still running can
    // then call IsInitialized without blocking on this thread. The reset also forgets the
    // pre-initialisation, so the next InitSdk warns unless PreInitSdk comes first.
    worker = std::move(g_state.worker);
    g_state = State{};
  }
  if (worker) worker->Stop();
}

}  // namespace platform::attribution
