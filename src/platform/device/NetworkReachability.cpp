/*
 * Works out from the device's network interfaces whether it has a LAN, carrier data or no
 * connection. Current returns an override if one is set, otherwise a cached answer, and when that
 * is too old it lists the interfaces and classifies them. Override and cache share one mutex. The
 * result tells that an address is present, not that a remote host answers.
 */
#include "platform/device/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <mutex>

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

// Rejects addresses that cannot lead beyond the local link or host. IPv6 loopback is not tested
// here; Classify skips it by the interface flag.
bool Routable(const InterfaceAddress& a) {
  if (a.ipv6) {
    static const unsigned char zero[16] = {};
    if (std::memcmp(a.bytes, zero, 16) == 0) return false;
    // The prefix is 10 bits long, so only the top two bits of the second byte count: 0xbf & 0xc0
    // is 0x80 and matches, while 0xc0 does not.
    if (a.bytes[0] == 0xfe && (a.bytes[1] & 0xc0) == 0x80) return false;  // link-local fe80::/10
    return true;
  }
  if (a.bytes[0] == 0 || a.bytes[0] == 127) return false;
  if (a.bytes[0] == 169 && a.bytes[1] == 254) return false;  // no DHCP answer
  return true;
}

std::vector<InterfaceAddress> ListInterfaces() {
  std::vector<InterfaceAddress> out;
  ifaddrs* list = nullptr;
  // A failed call gives an empty list, which Classify reports as NotReachable.
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may list an interface without an address.
    if (!i->ifa_addr || !i->ifa_name) continue;
    InterfaceAddress a;
    a.name = i->ifa_name;
    // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; both are needed.
    a.up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
    a.loopback = i->ifa_flags & IFF_LOOPBACK;
    if (i->ifa_addr->sa_family == AF_INET) {
      auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      std::memcpy(a.bytes, &in->sin_addr, 4);
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      auto* in6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      a.ipv6 = true;
      std::memcpy(a.bytes, &in6->sin6_addr, 16);
    } else {
      continue;
    }
    out.push_back(std::move(a));
  }
  // Names and address bytes were copied, so nothing in the result points into the freed list.
  freeifaddrs(list);
  return out;
}

}  // namespace

NetworkReachability Reachability::Classify(const std::vector<InterfaceAddress>& addresses) {
  bool carrier = false;
  for (const auto& a : addresses) {
    if (!a.up || a.loopback || !Routable(a)) continue;
    // A prefix test, so wwan0 and wwan1 both match. The search goes on because a LAN later in the
    // list takes precedence.
    if (a.name.rfind("wwan", 0) == 0) {
      carrier = true;
      continue;
    }
    // A wired or wireless LAN is preferred over carrier data, as on a phone.
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                 : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
  auto& s = Shared();
  std::lock_guard lock(s.mutex);
  // The override leaves the cache alone; once it is cleared, an answer up to 250 ms old may be
  // returned.
  if (s.override_) return *s.override_;
  auto now = std::chrono::steady_clock::now();
  if (!s.cached || now - s.cachedAt > kCacheFor) {
    // Listing under the lock makes concurrent callers wait and share one result.
    s.cached = Classify(ListInterfaces());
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
