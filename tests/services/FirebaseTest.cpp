#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/analytics_sdk/Analytics.h"
#include "platform/analytics_sdk/RemoteConfig.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Application.h"
#include "services/FirebaseManager.h"
#include "platform/engine/content/Reflection.h"
#include "support/WorldFixture.h"
#include "support/Polling.h"

using namespace engine;
using Vantoro::Firebase::FirebaseManager;
namespace analytics = platform::analytics;

namespace {

class FirebaseTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterQueuedTypes();
    dir = std::filesystem::temp_directory_path() /
          ("tramline-fb-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    analytics::ServiceConfig c;
    c.dataFolder = dir;
    analytics::Configure(c);
    Application::SetDevelopmentBuild(false);
  }
  void TearDown() override {
    WorldTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Names of the events in the outbox, oldest first.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    auto svc = analytics::Service::Current();
    if (!svc || !svc->outbox()) return out;
    for (auto& e : svc->outbox()->Oldest(100000)) out.push_back(Json::parse(e.line)["name"].get<std::string>());
    return out;
  }
  bool WaitFor(const std::function<bool()>& done) {
    return tltest::PollUntil(done, {.tries = 2000, .pause = std::chrono::milliseconds(1), .step = [this] { Frames(1); }});
  }
  std::filesystem::path dir;
};

TEST_F(FirebaseTest, EarlyEventsAreSentOnceInOrderWhileTheMainThreadKeepsLogging) {
  analytics::Script::SetCompletionDelay(0.02);
  auto* m = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
  std::vector<std::string> logged;
  // Keep logging while the service's worker finishes its check and flushes.
  int i = 0;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // No frame is stepped here, so Initialized() has to turn true without help from the main thread.
  // The deadline turns a start-up that hangs into a failed assertion.
  while (!m->Initialized() && std::chrono::steady_clock::now() < giveUp) {
    std::string n = "e" + std::to_string(i++);
    m->LogEvent(n);
    logged.push_back(n);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_TRUE(m->Initialized());
  for (int k = 0; k < 50; ++k) {
    std::string n = "late" + std::to_string(k);
    m->LogEvent(n);
    logged.push_back(n);
  }
  EXPECT_GT(i, 0);
  EXPECT_TRUE(m->_offlineEvents().empty());
  // Comparing whole lists catches a lost, doubled or reordered event at once, including a late
  // event overtaking the queued ones.
  EXPECT_EQ(Sent(), logged) << "every event exactly once, in the order logged";
}

TEST_F(FirebaseTest, DevelopmentBuildsLogLocallyButSendNothing) {
  Application::SetDevelopmentBuild(true);
  auto* m = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
  ASSERT_TRUE(WaitFor([&] { return m->Initialized(); }));
  m->LogEvent("level_1_start", m->gameObject());
  EXPECT_TRUE(log.Contains("level_1_start"));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FirebaseTest, ScreenBeforeReadyIsRefusedAndNeverSentLater) {
  analytics::Script::SetCompletionDelay(0.2);
  auto* m = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
  m->SetScreen("MainMenu", nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning, "MainMenu"));
  ASSERT_TRUE(WaitFor([&] { return m->Initialized(); }));
  // Checked after start-up, when queued events would have been flushed, so an empty outbox shows
  // the early screen was dropped and not held back.
  EXPECT_TRUE(Sent().empty());
  m->SetScreen("Store", nullptr);
  EXPECT_EQ(Sent(), (std::vector<std::string>{analytics::kEventScreenView}));
}

TEST_F(FirebaseTest, UnavailableServiceKeepsQueueingAndRemoteValuesStayUnset) {
  analytics::Script::SetDependencyStatus(analytics::DependencyStatus::UnavailableMissing);
  auto* m = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
  ASSERT_TRUE(WaitFor([&] { return log.Contains(LogType::Warning, "UnavailableMissing"); }));
  m->LogEvent("a");
  m->LogEvent("b");
  EXPECT_EQ(m->_offlineEvents(), (std::vector<std::string>{"a", "b"}));
  // Starts as true to show that a failed read overwrites it with false.
  bool v = true;
  EXPECT_FALSE(m->TryGetBool("AllAds", v));
  EXPECT_FALSE(v);
  EXPECT_TRUE(log.Contains("Could not fetch Value for AllAds, Remote Config not yet initialized."));
}

TEST_F(FirebaseTest, DefaultsAreReadAsTheirTypesAndListsSplitOnSemicolons) {
  analytics::Script::FailFetches("offline");
  GameObject* g = GameObject::Create("Firebase");
  // Inactive while the component is added, so the manager does not start before its defaults are
  // filled in.
  g->SetActive(false);
  auto* m = g->AddComponent<FirebaseManager>();
  using VT = FirebaseManager::DefaultValue::ValueType;
  m->_defaultValues = {{"AllAds", "TRUE", VT::Bool},     {"Interstitial_time", "45", VT::Long},
                       {"Ratio", "0.25", VT::Double},     {"LevelWinAdExclude", "3;7;12", VT::String},
                       {"Empty", "", VT::String},        {"BlankBool", "  ", VT::Bool}};
  g->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return log.Contains("Fetching Remote Config data..."); }));
  // The fetch must have ended in failure before the reads below can show that defaults outlive it.
  ASSERT_TRUE(WaitFor([&] { return analytics::RemoteConfig::DefaultInstance()->Info().lastFetchStatus ==
                                   analytics::LastFetchStatus::Failure; }));
  EXPECT_TRUE(m->GetBool("AllAds"));
  EXPECT_EQ(m->GetLong("Interstitial_time"), 45);
  EXPECT_DOUBLE_EQ(m->GetDouble("Ratio"), 0.25);
  EXPECT_EQ(m->GetLongs("LevelWinAdExclude"), (std::vector<int64_t>{3, 7, 12}));
  EXPECT_EQ(m->GetStrings("Empty"), (std::vector<std::string>{""}));
  EXPECT_FALSE(m->GetLongs("Empty").has_value()) << "the one empty piece does not read as a number";
  // "a;;b" is passed as a key here, not as text to split. It has no value, so the result is one
  // empty piece and not three.
  EXPECT_EQ(m->GetStrings("a;;b"), (std::vector<std::string>{""})) << "a key with no value is empty text";
  EXPECT_TRUE(log.Contains(LogType::Warning, "Remote Config Default Value for BlankBool is Empty"));
  EXPECT_FALSE(m->GetBool("BlankBool"));
  EXPECT_FALSE(m->dataLoaded()) << "a failed fetch leaves the defaults for the run";
}

TEST_F(FirebaseTest, ASuccessfulFetchIsActivatedAndMarksDataLoaded) {
  analytics::Script::AnswerFetchesWith(R"({"AllAds": "false", "LevelFailAd": true})");
  // Each step of the service a moment apart, as on a busy phone: the game
  // reads the switches as soon as the data is marked loaded.
  analytics::Script::SetCompletionDelay(0.05);
  GameObject* g = GameObject::Create("Firebase");
  g->SetActive(false);
  auto* m = g->AddComponent<FirebaseManager>();
  m->_defaultValues = {{"AllAds", "true", FirebaseManager::DefaultValue::ValueType::Bool}};
  g->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return m->dataLoaded(); }));
  EXPECT_FALSE(m->GetBool("AllAds")) << "loaded means the fetched values are the ones read";
  EXPECT_TRUE(m->GetBool("LevelFailAd"));
  ASSERT_TRUE(WaitFor([&] { return log.Contains("Remote data loaded and ready"); }));
}

TEST_F(FirebaseTest, SecondManagerRemovesItself) {
  auto* first = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
  GameObject* second = GameObject::Create("Firebase2");
  second->AddComponent<FirebaseManager>();
  // The Ref turns false once its object is destroyed, where the raw pointer would dangle.
  Ref<GameObject> ref = second;
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(FirebaseManager::Main.get(), first);
}

TEST(RemoteText, ConversionsAsTheGameReadsThem) {
  using namespace Vantoro::Firebase::text;
  EXPECT_EQ(ReadBool("True"), true);
  EXPECT_EQ(ReadBool("FALSE"), false);
  // Read as the configuration service reads them.
  EXPECT_EQ(ReadBool(" 1"), true);
  EXPECT_EQ(ReadBool("off"), false);
  EXPECT_EQ(ReadBool("Yes"), true);
  EXPECT_EQ(ReadBool("maybe"), std::nullopt);
  EXPECT_EQ(ReadLong("-12"), -12);
  // A fraction is refused as a whole, not cut down to 12.
  EXPECT_EQ(ReadLong("12.5"), std::nullopt);
  EXPECT_EQ(ReadDouble("2.5"), 2.5);
  EXPECT_EQ(Split("3;7;12").size(), 3u);
  // Empty pieces are kept: two separators always make three pieces.
  EXPECT_EQ(Split(";;").size(), 3u);
}

}  // namespace
