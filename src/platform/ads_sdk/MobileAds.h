#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::ads {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// What initialisation found, per mediation adapter.
class InitializationStatus {
 public:
  explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters = {}) : adapters_(std::move(adapters)) {}
  const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }
  // Null when no adapter has that name.
  const AdapterStatus* getAdapterStatusForClassName(const std::string& className) const;

 private:
  std::map<std::string, AdapterStatus> adapters_;
};

enum class TagForChildDirectedTreatment { Unspecified, False, True };
enum class TagForUnderAgeOfConsent { Unspecified, False, True };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// The SDK's entry point: start-up and process-wide switches. Call on the
// main thread.
class MobileAds {
 public:
  // Starts the SDK's adapters; the completion arrives once, after the
  // network's initialisation latency. Later calls complete again with the
  // same status.
  static void Initialize(std::function<void(InitializationStatus)> completion);
  static bool IsInitialized();

  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  static RequestConfiguration GetRequestConfiguration();

  // On: completions and ad events are posted to the main-thread dispatcher
  // instead of being called on the SDK's thread.
  static void SetRaiseAdEventsOnMainThread(bool on);
  static bool RaiseAdEventsOnMainThread();

  // The adapters initialisation reports (the house network's alone unless
  // changed; tests add failing ones).
  static void SetAdapters(std::map<std::string, AdapterStatus> adapters);

  // Back to the state of a fresh process (HouseAdScript::Reset).
  static void ResetState();
};

}  // namespace platform::ads
