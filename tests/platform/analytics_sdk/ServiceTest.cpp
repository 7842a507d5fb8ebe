#include <cctype>

#include "SdkTestSupport.h"
#include "platform/analytics_sdk/Analytics.h"
#include "platform/analytics_sdk/App.h"

namespace {

using platform::analytics::Analytics;
using platform::analytics::App;
using platform::analytics::Configure;
using platform::analytics::DependencyStatus;
using platform::analytics::Script;
using sdktest::Await;

class ServiceTest : public sdktest::SdkTest {
 protected:
  struct Answer {
    DependencyStatus status;
    std::thread::id thread;
  };
  static Answer Check() {
    std::promise<Answer> p;
    auto f = p.get_future();
    App::CheckAndFixDependenciesAsync([&p](DependencyStatus s) { p.set_value({s, std::this_thread::get_id()}); });
    return Await(f);
  }
  struct Id {
    std::optional<std::string> id;
    std::thread::id thread;
  };
  static Id InstanceId() {
    std::promise<Id> p;
    auto f = p.get_future();
    Analytics::GetAppInstanceIdAsync([&p](std::optional<std::string> id) {
      p.set_value({id, std::this_thread::get_id()});
    });
    return Await(f);
  }
};

TEST_F(ServiceTest, DependencyCheckAnswersOnTheWorkerThread) {
  Configure(Config());
  struct Case {
    std::optional<DependencyStatus> scripted;
    DependencyStatus expected;
  } cases[] = {
      {std::nullopt, DependencyStatus::Available},
      {DependencyStatus::UnavailableUpdateRequired, DependencyStatus::UnavailableUpdateRequired},
      {DependencyStatus::UnavailableOther, DependencyStatus::UnavailableOther},
  };
  for (const auto& c : cases) {
    Script::SetDependencyStatus(c.scripted);
    auto answer = Check();
    EXPECT_EQ(answer.status, c.expected) << ToString(c.expected);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
  }
  ASSERT_TRUE(App::DefaultInstance());
  EXPECT_EQ(App::DefaultInstance()->DataFolder(), data.path());
}

TEST_F(ServiceTest, UnusableDataFolderFailsTheDependencyCheck) {
  sdktest::WriteText(data.path() / "file", "x");
  auto c = Config();
  c.dataFolder = data.path() / "file" / "sub";
  engine::LogCapture log;
  Configure(c);
  EXPECT_EQ(Check().status, DependencyStatus::UnavailablePermission);

  // Logging then warns instead of crashing.
  Analytics::LogEvent("level_1_start");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "level_1_start dropped"));
}

TEST_F(ServiceTest, ScriptedDelayHoldsTheCompletionBack) {
  Configure(Config());
  Script::SetCompletionDelay(0.2);
  auto start = std::chrono::steady_clock::now();
  Check();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(ServiceTest, AppInstanceIdIsStableAcrossRunsAndRenewedWhenDamaged) {
  Configure(Config());
  auto first = InstanceId();
  ASSERT_TRUE(first.id);
  EXPECT_NE(first.thread, std::this_thread::get_id());
  EXPECT_EQ(first.id->size(), 32u);
  EXPECT_EQ(InstanceId().id, first.id);

  platform::analytics::Shutdown();
  Configure(Config());
  EXPECT_EQ(InstanceId().id, first.id);

  sdktest::WriteText(data.path() / "app_instance_id", "garbage");
  engine::LogCapture log;
  auto renewed = InstanceId();
  ASSERT_TRUE(renewed.id);
  EXPECT_NE(renewed.id, first.id);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "does not hold an instance id"));
  EXPECT_EQ(InstanceId().id, renewed.id);

  Script::FailAppInstanceId(true);
  EXPECT_FALSE(InstanceId().id);
}

TEST_F(ServiceTest, CallsBeforeConfigureWarnAndAnswerWithFailure) {
  engine::LogCapture log;
  Analytics::LogEvent("too_early");
  EXPECT_EQ(Check().status, DependencyStatus::UnavailableInvalid);
  EXPECT_FALSE(InstanceId().id);
  EXPECT_FALSE(App::DefaultInstance());
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "too_early"));
}

}  // namespace
