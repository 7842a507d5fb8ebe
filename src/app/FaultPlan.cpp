#include "app/FaultPlan.h"

#include <numeric>

#include "app/AppFocus.h"
#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Debug.h"

namespace app {
namespace {

using platform::ads::HouseAdScript;
using platform::ads::HouseNetwork;
using platform::device::NetworkReachability;
using platform::device::Reachability;
using Route = LocalServer::Route;
using Behaviour = LocalServer::Behaviour;

// The soak's network is the local server: up means reachable by LAN.
constexpr NetworkReachability kUp = NetworkReachability::ReachableViaLocalAreaNetwork;
constexpr int kNormalLatencyMs = 10;

}  // namespace

const char* FaultPlan::Name(Kind kind) {
  switch (kind) {
    case Kind::AdFill: return "ad fill";
    case Kind::AdLoadError: return "ad load error";
    case Kind::AdLoadDropped: return "ad load unanswered";
    case Kind::AdShowFailure: return "ad show failure";
    case Kind::AdClosedEarly: return "ad closed before reward";
    case Kind::AdLatency: return "ad latency";
    case Kind::NetworkDrop: return "network drop";
    case Kind::ProbeFailure: return "probe failure";
    case Kind::CollectorFailure: return "collector failure";
    case Kind::FocusLoss: return "focus loss";
  }
  return "?";
}

FaultPlan::FaultPlan(unsigned seed, LocalServer& server)
    : random_(seed), server_(server), normalAds_(HouseNetwork::Settings()) {
  // The network's latency is wall-clock time, and the headless clock runs
  // far ahead of the wall clock: a phone's 300 ms would be half a minute of
  // play here, past every load time-out. Normal answers come at headless
  // pace; the latency spells below are what is slow.
  for (auto& f : normalAds_.formats) f.latencyMs = std::min(f.latencyMs, kNormalLatencyMs);
  HouseNetwork::Configure(normalAds_);
  // The network's own draws (fill, failures) follow the same seed.
  HouseAdScript::Seed(seed);
  Reachability::SetOverride(kUp);
}

long FaultPlan::injectedTotal() const { return std::accumulate(injected_.begin(), injected_.end(), 0L); }

double FaultPlan::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

void FaultPlan::BeforeFrame(double now) {
  EndExpired(now);
  if (nextAt_ < 0) nextAt_ = now + Uniform(0.5, 2) * meanGap_;
  if (now < nextAt_) return;
  Inject(Kind(std::uniform_int_distribution<size_t>(0, kKinds - 1)(random_)), now);
  nextAt_ = now + Uniform(0.25, 1.75) * meanGap_;
}

void FaultPlan::Inject(Kind kind, double now) {
  // A one-shot ad fault waits for the network's next load or show; while the
  // last one of its kind is still waiting, another would only pile up.
  const HouseAdScript::Unused unused = HouseAdScript::Pending();
  if ((kind == Kind::AdLoadError && unused.loads > 0) || (kind == Kind::AdLoadDropped && unused.droppedLoads > 0) ||
      (kind == Kind::AdShowFailure && unused.showFailures > 0) || (kind == Kind::AdClosedEarly && unused.closeBeforeReward))
    return;
  ++injected_[size_t(kind)];
  switch (kind) {
    case Kind::AdFill:
    case Kind::AdLatency: {
      // Each spell starts from the settings the game came with, so spells
      // never stack into something the settings could not say.
      platform::ads::HouseNetworkSettings s = normalAds_;
      const double fill = Uniform(0, 1) < 0.3 ? 0.0 : Uniform(0.1, 0.8);
      const int latencyMs = int(Uniform(50, 2000));
      for (auto& f : s.formats) {
        if (kind == Kind::AdFill) f.fillRate = fill;
        else f.latencyMs = latencyMs;
      }
      HouseNetwork::Configure(s);
      adsNormalAt_ = std::max(adsNormalAt_, now + Uniform(5, 40));
      break;
    }
    case Kind::AdLoadError:
      HouseAdScript::NextLoadFails("soak: the network failed the request", platform::ads::kErrorCodeNetwork);
      break;
    case Kind::AdLoadDropped:
      HouseAdScript::DropNextLoad();
      break;
    case Kind::AdShowFailure:
      if (Uniform(0, 1) < 0.5) HouseAdScript::NextShowFails("soak: the ad could not be shown");
      else HouseAdScript::NextShowFailsAfterOpen("soak: the ad failed after opening");
      break;
    case Kind::AdClosedEarly:
      HouseAdScript::CloseNextAdBeforeReward();
      break;
    case Kind::NetworkDrop:
      Reachability::SetOverride(NetworkReachability::NotReachable);
      networkBackAt_ = std::max(networkBackAt_, now + Uniform(1, 25));
      break;
    case Kind::ProbeFailure:
    case Kind::CollectorFailure: {
      const Route route = kind == Kind::ProbeFailure ? Route::Probe : Route::Collector;
      const double roll = Uniform(0, 1);
      const Behaviour b = roll < 0.4 ? Behaviour::ServerError : roll < 0.7 ? Behaviour::HangUp : Behaviour::Slow;
      server_.Set(route, b, int(Uniform(200, 3000)));
      double& back = route == Route::Probe ? probeBackAt_ : collectorBackAt_;
      back = std::max(back, now + Uniform(5, 45));
      break;
    }
    case Kind::FocusLoss:
      if (focusBackAt_ < 0) SendAppFocus(false);
      focusBackAt_ = std::max(focusBackAt_, now + Uniform(0.2, 6));
      break;
  }
}

void FaultPlan::EndExpired(double now) {
  auto due = [now](double& at) {
    if (at < 0 || now < at) return false;
    at = -1;
    return true;
  };
  if (due(adsNormalAt_)) HouseNetwork::Configure(normalAds_);
  if (due(networkBackAt_)) Reachability::SetOverride(kUp);
  if (due(probeBackAt_)) server_.Set(Route::Probe, Behaviour::Answer);
  if (due(collectorBackAt_)) server_.Set(Route::Collector, Behaviour::Answer);
  if (due(focusBackAt_)) SendAppFocus(true);
}

void FaultPlan::EndAll() { EndExpired(1e300); }

}  // namespace app
