#include "platform/device/NetworkReachability.h"

#include <chrono>
#include <mutex>

#include "platform/engine/core/ProcessState.h"

namespace platform::device {
namespace {

struct State {
  std::mutex mutex;
  std::optional<NetworkReachability> override_;
  // The connectivity probe asks every frame; the interface list changes
  // rarely, so a short-lived answer saves a system call per frame.
  std::optional<NetworkReachability> cached;
  std::chrono::steady_clock::time_point cachedAt;
};

State& Shared() {
  // Built on first use, which C++ makes thread-safe, so callers need no set-up order.
  static State s;
  return s;
}

constexpr auto kCacheFor = std::chrono::milliseconds(250);

// A network forced on or off (a test, the soak's faults) holds for one game.
[[maybe_unused]] const bool kOverrideResets =
    (engine::ProcessState::ResetWhenWorldCloses([] { Reachability::SetOverride(std::nullopt); }), true);

}  // namespace

NetworkReachability Reachability::Current() {
  auto& s = Shared();
  std::lock_guard lock(s.mutex);
  if (s.override_) return *s.override_;
  auto now = std::chrono::steady_clock::now();
  if (!s.cached || now - s.cachedAt > kCacheFor) {
    s.cached = System();
    s.cachedAt = now;
  }
  return *s.cached;
}

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
  auto& s = Shared();
  std::lock_guard lock(s.mutex);
  s.override_ = value;
}

std::optional<NetworkReachability> Reachability::Override() {
  auto& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.override_;
}

const char* ToString(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value cast from outside the enumeration.
  return "Unknown";
}

}  // namespace platform::device
