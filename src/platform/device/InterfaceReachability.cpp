// Reachability from the system's network interfaces (getifaddrs).
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/device/NetworkReachability.h"

namespace platform::device {
namespace {

bool Routable(const InterfaceAddress& a) {
  if (a.ipv6) {
    static const unsigned char zero[16] = {};
    if (std::memcmp(a.bytes, zero, 16) == 0) return false;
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
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_name) continue;
    InterfaceAddress a;
    a.name = i->ifa_name;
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
  freeifaddrs(list);
  return out;
}

}  // namespace

NetworkReachability Reachability::Classify(const std::vector<InterfaceAddress>& addresses) {
  bool carrier = false;
  for (const auto& a : addresses) {
    if (!a.up || a.loopback || !Routable(a)) continue;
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

NetworkReachability Reachability::System() { return Classify(ListInterfaces()); }

}  // namespace platform::device
