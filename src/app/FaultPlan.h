#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "app/LocalServer.h"
#include "platform/ads_sdk/HouseNetworkSettings.h"

namespace app {

// What goes wrong during a soak, drawn from one seed: every few seconds of
// the headless clock one fault is picked and put in force, through the same
// levers the stand-ins offer tests and settings: the house ad network's
// settings (fill, failures, latency) and its script (a load that fails or
// never answers, a show that fails), the device's reachability (the network
// drops and comes back), the local server behind the connectivity probe and
// the analytics collector (errors, hang-ups, slow answers), and the app's
// focus (lost and regained). A fault that lasts is ended by the plan after
// its time, so the game always gets its network and focus back.
class FaultPlan {
 public:
  enum class Kind {
    AdFill,            // the network fills less (or nothing) for a while
    AdLoadError,       // the next load fails with a network error
    AdLoadDropped,     // the next load never gets an answer
    AdShowFailure,     // the next show fails, at once or after opening
    AdClosedEarly,     // the next ad is closed before its reward
    AdLatency,         // answers come late for a while
    NetworkDrop,       // no network for a while
    ProbeFailure,      // the probe page errs, hangs up or is slow for a while
    CollectorFailure,  // the collector errs, hangs up or is slow for a while
    FocusLoss,         // the app goes to the background and comes back
  };
  static constexpr size_t kKinds = 10;
  static const char* Name(Kind kind);

  FaultPlan(unsigned seed, LocalServer& server);

  // Seconds of the headless clock between one fault and the next, on average.
  void SetMeanGapSeconds(double seconds) { meanGap_ = seconds; }
  // Call before every frame; `now` is unscaled game time in seconds.
  void BeforeFrame(double now);
  // Puts everything back: network, focus, server and ad settings.
  void EndAll();

  const std::array<long, kKinds>& injected() const { return injected_; }
  long injectedTotal() const;

 private:
  void Inject(Kind kind, double now);
  void EndExpired(double now);
  double Uniform(double lo, double hi);

  std::mt19937 random_;
  LocalServer& server_;
  platform::ads::HouseNetworkSettings normalAds_;
  double meanGap_ = 10;
  double nextAt_ = -1;
  // When each lasting fault ends; < 0: not in force.
  double adsNormalAt_ = -1;
  double networkBackAt_ = -1;
  double probeBackAt_ = -1;
  double collectorBackAt_ = -1;
  double focusBackAt_ = -1;
  std::array<long, kKinds> injected_{};
};

}  // namespace app
