#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

// The platform's cheap report of whether any network is up. It proves
// nothing about reaching the internet; a web request does that.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

// One address of one network interface, as the system lists them.
struct InterfaceAddress {
  std::string name;
  bool up = false;  // administratively up and running
  bool loopback = false;
  bool ipv6 = false;
  unsigned char bytes[16] = {};  // the first 4 for IPv4
};

class Reachability {
 public:
  // The override if one is set, otherwise what the system's interfaces say:
  // an up, non-loopback interface with a routable address. Mobile broadband
  // modems (wwan*) count as carrier data.
  static NetworkReachability Current();
  // Tests and the headless runner play airplane mode and back with this;
  // nullopt returns to the real report.
  static void SetOverride(std::optional<NetworkReachability> value);
  static std::optional<NetworkReachability> Override();

  static NetworkReachability Classify(const std::vector<InterfaceAddress>& addresses);
  // What the device says now, without the override or the cache: the
  // interfaces on a desktop (InterfaceReachability.cpp), the browser's
  // online flag in the web build.
  static NetworkReachability System();
};

const char* ToString(NetworkReachability value);

}  // namespace platform::device
