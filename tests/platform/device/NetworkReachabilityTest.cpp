/*
 * Checks how a list of network interfaces is turned into one reachability verdict, and how an
 * override replaces the machine's real report. Classify takes its addresses as an argument, so the
 * table of cases runs without touching the network. The override is static state and has to be
 * cleared once a test is done with it.
 */
#include <gtest/gtest.h>

#include "platform/device/NetworkReachability.h"

namespace {

using platform::device::InterfaceAddress;
using platform::device::NetworkReachability;
using platform::device::Reachability;

InterfaceAddress V4(std::string name, bool up, std::initializer_list<unsigned char> ip,
                    bool loopback = false) {
  InterfaceAddress a;
  a.name = std::move(name);
  a.up = up;
  a.loopback = loopback;
  std::copy(ip.begin(), ip.end(), a.bytes);
  return a;
}

// Only the leading bytes are given, and the last byte is set to 1 so that the address has a host
// part. The interface is up in each IPv6 case.
InterfaceAddress V6(std::string name, std::initializer_list<unsigned char> prefix) {
  InterfaceAddress a;
  a.name = std::move(name);
  a.up = true;
  a.ipv6 = true;
  std::copy(prefix.begin(), prefix.end(), a.bytes);
  a.bytes[15] = 1;
  return a;
}

struct ClassifyCase {
  const char* name;
  std::vector<InterfaceAddress> addresses;
  NetworkReachability expected;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures instead of raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }

class ReachabilityClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ReachabilityClassifyTest, Classifies) {
  EXPECT_EQ(Reachability::Classify(GetParam().addresses), GetParam().expected)
      << platform::device::ToString(Reachability::Classify(GetParam().addresses));
}

const auto kLoopback = V4("lo", true, {127, 0, 0, 1}, true);

// Loopback, a downed interface and link-local addresses (169.254.x.x, which a host gives itself
// when DHCP stays silent, and fe80::) do not count as a connection. When a modem and Wi-Fi are
// both up, the local network wins. The names double as test names, so they must be unique and
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachabilityClassifyTest,
    ::testing::Values(
        ClassifyCase{"Nothing", {}, NetworkReachability::NotReachable},
        ClassifyCase{"LoopbackOnly", {kLoopback}, NetworkReachability::NotReachable},
        ClassifyCase{"EthernetUp",
                     {kLoopback, V4("eth0", true, {192, 168, 1, 20})},
                     NetworkReachability::ReachableViaLocalAreaNetwork},
        ClassifyCase{"WifiDown",
                     {kLoopback, V4("wlan0", false, {10, 0, 0, 5})},
                     NetworkReachability::NotReachable},
        ClassifyCase{"NoDhcpAnswer",
                     {V4("eth0", true, {169, 254, 3, 4})},
                     NetworkReachability::NotReachable},
        ClassifyCase{
            "LinkLocalV6Only", {V6("eth0", {0xfe, 0x80})}, NetworkReachability::NotReachable},
        ClassifyCase{"GlobalV6",
                     {V6("eth0", {0x20, 0x01, 0x0d, 0xb8})},
                     NetworkReachability::ReachableViaLocalAreaNetwork},
        ClassifyCase{"ModemOnly",
                     {kLoopback, V4("wwan0", true, {100, 64, 0, 9})},
                     NetworkReachability::ReachableViaCarrierDataNetwork},
        ClassifyCase{"ModemAndWifi",
                     {V4("wwan0", true, {100, 64, 0, 9}), V4("wlan0", true, {10, 0, 0, 5})},
                     NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReachabilityTest, OverrideSwitchesAndReturnsToTheRealReport) {
  // Read before any override is set, so the last check holds whatever network the test machine
  // has.
  const NetworkReachability real = Reachability::Current();
  Reachability::SetOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
  Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // An empty optional removes the override. Without this step later tests in the process would
  // keep seeing the forced value.
  Reachability::SetOverride(std::nullopt);
  EXPECT_FALSE(Reachability::Override().has_value());
  EXPECT_EQ(Reachability::Current(), real);
}

}  // namespace
