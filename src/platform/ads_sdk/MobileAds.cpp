/*
 * Holds the process-wide state of the SDK: the request configuration and adapter list under a
 * mutex, and two atomic flags that can be read without it. Initialize copies the adapter list,
 * stamps it with the configured latency and passes it to EventDelivery, whose callback raises the
 * initialised flag.
 */
#include "platform/ads_sdk/MobileAds.h"

#include <atomic>
#include <mutex>

#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/core/Debug.h"

namespace platform::ads {
namespace {
std::mutex mutex;
RequestConfiguration requestConfiguration;
std::map<std::string, AdapterStatus> DefaultAdapters() {
  return {{HouseNetwork::kAdapterClassName, {AdapterState::Ready, "Serving the game's own promotions.", 0}}};
}
std::map<std::string, AdapterStatus> adapters = DefaultAdapters();
std::atomic<bool> mainThreadEvents{false};
std::atomic<bool> initialized{false};
}  // namespace

// The pointer refers into this object's own map, so it must not outlive the status object.
const AdapterStatus* InitializationStatus::getAdapterStatusForClassName(const std::string& className) const {
  auto it = adapters_.find(className);
  return it == adapters_.end() ? nullptr : &it->second;
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> completion) {
  MainThreadDispatcher::AttachToWorld();
  std::map<std::string, AdapterStatus> status;
  {
    std::lock_guard lock(mutex);
    // Working on a copy keeps the lock short and leaves the stored list without the latency; a
    // later SetAdapters does not alter a completion already under way.
    status = adapters;
  }
  auto latency = std::chrono::milliseconds(HouseNetwork::Settings().initializationLatencyMs);
  for (auto& [name, s] : status) s.latencyMillis = int(latency.count());
  EventDelivery::Completion(latency, [status = std::move(status), completion = std::move(completion)] {
    // Set before the callback, so code in it already sees IsInitialized return true. An empty
    // completion still sets the flag.
    initialized = true;
    if (completion) completion(InitializationStatus(status));
  });
}

bool MobileAds::IsInitialized() { return initialized; }

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  std::lock_guard lock(mutex);
  requestConfiguration = configuration;
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  std::lock_guard lock(mutex);
  return requestConfiguration;
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
  // Attached before the switch is turned on, so that events sent to the dispatcher find it being
  // drained.
  if (on) MainThreadDispatcher::AttachToWorld();
  mainThreadEvents = on;
}

bool MobileAds::RaiseAdEventsOnMainThread() { return mainThreadEvents; }

void MobileAds::SetAdapters(std::map<std::string, AdapterStatus> a) {
  std::lock_guard lock(mutex);
  adapters = std::move(a);
}

void MobileAds::ResetState() {
  std::lock_guard lock(mutex);
  requestConfiguration = {};
  adapters = DefaultAdapters();
  mainThreadEvents = false;
  initialized = false;
}

}  // namespace platform::ads
