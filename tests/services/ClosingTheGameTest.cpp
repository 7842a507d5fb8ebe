// What a game sets up in the SDK stand-ins and services ends with it: the
// next game in the same process (another session, the next test) finds
// none of it and configures its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/device/NetworkReachability.h"
#include "support/WorldFixture.h"

namespace {

using platform::device::NetworkReachability;
using platform::device::Reachability;

class ClosingTheGameTest : public WorldTest {
 protected:
  void TearDown() override {
    WorldTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tramline-closing-" + std::to_string(::getpid()));
};

TEST_F(ClosingTheGameTest, TheServicesAndScriptsOfAGameEndWithIt) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<bool()> gone;
  };
  const Case cases[] = {
      {"analytics service",
       [this] {
         platform::analytics::ServiceConfig c;
         c.dataFolder = dir;
         platform::analytics::Configure(c);
       },
       [] { return platform::analytics::Service::Current() == nullptr; }},
      {"remote values script", [] { platform::analytics::Script::FailFetches("offline"); },
       [] { return !platform::analytics::Script::FetchFailure(); }},
      {"ads script", [] { platform::ads::HouseAdScript::NextLoadFails("no fill"); },
       [] { return platform::ads::HouseAdScript::Pending().loads == 0; }},
      {"ads network settings",
       [] {
         auto s = platform::ads::HouseNetwork::Settings();
         s.initializationLatencyMs = 4321;
         platform::ads::HouseNetwork::Configure(s);
       },
       [] { return platform::ads::HouseNetwork::Settings().initializationLatencyMs != 4321; }},
      {"network forced off", [] { Reachability::SetOverride(NetworkReachability::NotReachable); },
       [] { return !Reachability::Override(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    EXPECT_FALSE(c.gone()) << "the set-up took";
    world.reset();
    EXPECT_TRUE(c.gone());
    world = std::make_unique<engine::World>(std::make_unique<engine::VirtualClock>());
  }
}

}  // namespace
