#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/core/SystemInfo.h"
#include "services/ConnectionDetector.h"
#include "services/CustomQualitySettings.h"
#include "services/FirebaseManager.h"
#include "services/URPSetup.h"
#include "support/GameFixture.h"
#include "support/LoopbackHttpServer.h"

using namespace engine;
using Vantoro::Firebase::FirebaseManager;
using Vantoro::Networking::ConnectionDetector;
namespace analytics = platform::analytics;
using platform::device::NetworkReachability;
using platform::device::Reachability;

namespace {

// The start-up services of a launch: analytics with the remote defaults
// (fetches fail, so the defaults hold), and the session component.
class SessionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("tramline-sessions-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    ConfigureLaunch();
    FirebaseManager::SetEventObserver([this](const std::string& e) { events.push_back(e); });
  }
  void TearDown() override {
    FirebaseManager::SetEventObserver(nullptr);
    GameTest::TearDown();
    SystemInfo::SetSystemMemorySizeOverride(0);
    std::filesystem::remove_all(dir);
  }
  // What start-up sets up for each launch: an offline device, the analytics
  // service on this test's folder, the settings of `launchSettings`.
  void ConfigureLaunch() {
    analytics::Script::FailFetches("offline");
    analytics::ServiceConfig c;
    c.dataFolder = dir;
    analytics::Configure(c);
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Settings::UseDocument(launchSettings);
  }
  // One launch of the app: a new world with the same preferences store.
  void Launch(int remoteGapSeconds = 30) {
    world.reset();
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
    ConfigureLaunch();
    GameObject* fb = GameObject::Create("FirebaseManager");
    fb->SetActive(false);
    using VT = FirebaseManager::DefaultValue::ValueType;
    fb->AddComponent<FirebaseManager>()->_defaultValues = {
        {"InterstitalTimer", std::to_string(remoteGapSeconds), VT::Long}};
    fb->SetActive(true);
    GameObject* net = GameObject::Create("ConnectionDetector");
    net->SetActive(false);
    net->AddComponent<ConnectionDetector>()->_networkCheckDelay = 10;
    net->SetActive(true);
    quality = GameObject::Create("CustomQualitySettings")->AddComponent<CustomQualitySettings>();
    Frames(1);
  }
  // Waits for the analytics worker to set up the remote defaults.
  void WaitForRemoteDefaults() {
    int64_t v = 0;
    for (int i = 0; i < 3000 && !FirebaseManager::Main->TryGetLong("InterstitalTimer", v); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    ASSERT_TRUE(FirebaseManager::Main->TryGetLong("InterstitalTimer", v));
  }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }

  std::filesystem::path dir;
  Json launchSettings = Json::object();
  std::vector<std::string> events;
  CustomQualitySettings* quality = nullptr;
};

TEST_F(SessionsTest, LaunchesAreCountedOnceEachAndOnlyTheFirstReportsFirstOpen) {
  Launch();
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("FirstSession", 0), 1);
  EXPECT_EQ(Count("first_open_custom"), 1);
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);

  // The scene that made it is loaded again: the copy removes itself.
  Ref<GameObject> copy = GameObject::Create("CustomQualitySettings");
  copy->AddComponent<CustomQualitySettings>();
  Frames(2);
  EXPECT_FALSE(copy);
  EXPECT_EQ(CustomQualitySettings::instance.get(), quality);
  // Still 1, so the copy removed itself without counting a session.
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount", 0), 1);

  Launch();
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount", 0), 2);
  // The events list is not cleared between launches, so this count covers both.
  EXPECT_EQ(Count("first_open_custom"), 1) << "the second launch is not a first open";
}

TEST_F(SessionsTest, TextureResolutionFollowsTheMachinesMemory) {
  struct Case {
    int mb, limit;
  };
  // Values sit on both sides of each limit, and a limit belongs to the band above it: 1199 gives 3
  // but 1200 gives 2, 2499 gives 2 but 2500 gives 1.
  for (Case c : {Case{1199, 3}, Case{1200, 2}, Case{2499, 2}, Case{2500, 1}, Case{16000, 1}}) {
    SystemInfo::SetSystemMemorySizeOverride(c.mb);
    Launch();
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), c.limit) << c.mb << " MB";
    EXPECT_EQ(QualitySettings::pixelLightCount(), 0);
  }
}

TEST_F(SessionsTest, RenderPipelineByMemoryBand) {
  struct Case {
    int mb;
    const char* preset;
    const char* line;
  };
  // Here 6300 itself still belongs to the middle band, and 6301 is the first high value. The log
  // lines are matched verbatim, including the two spaces in the last one.
  for (Case c : {Case{3099, "low", "In < 3100"}, Case{3100, "middle", "In < 6300"}, Case{6300, "middle", "In < 6300"},
                 Case{6301, "high", "In >  6300"}}) {
    SystemInfo::SetSystemMemorySizeOverride(c.mb);
    log.Clear();
    auto* urp = GameObject::Create("URP")->AddComponent<URPSetup>();
    // The presets are filled in after the component is added to an active object, so the choice
    // has to wait for the first frame.
    urp->LED_renderPipeline = "low";
    urp->HED_renderPipeline = "middle";
    urp->UHED_renderPipeline = "high";
    Frames(1);
    EXPECT_EQ(QualitySettings::renderPipeline(), c.preset) << c.mb << " MB";
    EXPECT_EQ(log.Count(c.line), 1) << c.mb << " MB";
    // Removed at once so that the next case runs with its own URPSetup alone.
    Object::DestroyImmediate(urp->gameObject());
  }
}

TEST_F(SessionsTest, GapTimerCountsGameTimeAndRestartsFromZero) {
  Launch(30);
  WaitForRemoteDefaults();
  EXPECT_FALSE(quality->IsIntersitalAdTimerDeactive) << "no interstitial before the first start";
  quality->StartIntersitialTimer();
  Seconds(20);
  EXPECT_FALSE(quality->IsIntersitalAdTimerDeactive);
  Time::timeScale = 0;  // paused: the gap does not shrink
  Seconds(30);
  EXPECT_FALSE(quality->IsIntersitalAdTimerDeactive);
  Time::timeScale = 1;
  // Game time since the start is 20 + 0 + 10.1 = 30.1 s, just past the gap of 30. The 30 paused
  // seconds add nothing.
  Seconds(10.1);
  EXPECT_TRUE(quality->IsIntersitalAdTimerDeactive);

  quality->StartIntersitialTimer();  // an interstitial closed
  EXPECT_FALSE(quality->IsIntersitalAdTimerDeactive);
  Seconds(15);
  quality->StartIntersitialTimer();  // a second start while it runs begins again
  Seconds(20);
  // 35 s have passed since the first of these two starts but only 20 since the second, so the gap
  // is still open. Another 10.1 s ends it.
  EXPECT_FALSE(quality->IsIntersitalAdTimerDeactive);
  Seconds(10.1);
  EXPECT_TRUE(quality->IsIntersitalAdTimerDeactive);
}

TEST_F(SessionsTest, GapOfZeroEndsAtOnce) {
  Launch(0);
  WaitForRemoteDefaults();
  quality->StartIntersitialTimer();
  // Checked with no frame in between: the flag must be true as soon as the start call returns.
  EXPECT_TRUE(quality->IsIntersitalAdTimerDeactive);
}

TEST_F(SessionsTest, StartedOfflineThenOnlineReportsTwoEventsAndNoMore) {
  tltest::LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  launchSettings["connectivity"]["probeUrl"] = server.Url("/ok");
  Launch();
  Seconds(9.9);
  EXPECT_EQ(Count("Offline_Session"), 0) << "the report waits 10 s of game time";
  Seconds(0.2);
  EXPECT_EQ(Count("Offline_Session"), 1);
  EXPECT_TRUE(quality->internetOff);

  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  for (int i = 0; i < 3000 && Count("Started_Offline_Went_Online") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  EXPECT_EQ(Count("Started_Offline_Went_Online"), 1);
  // Two reports are all a run makes, whatever the network does next.
  Reachability::SetOverride(NetworkReachability::NotReachable);
  Seconds(2);
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  Seconds(2);
  EXPECT_EQ(quality->sessionReports(), 2);
  for (const char* e : {"Online_Session", "Started_Online_Went_Offline"}) EXPECT_EQ(Count(e), 0) << e;
}

}  // namespace
