#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>

#include "app/AppOptions.h"
#include "app/FaultPlan.h"
#include "app/LocalServer.h"
#include "app/RunRecorder.h"
#include "app/SoakRun.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/web/WebRequest.h"
#include "support/GameFixture.h"
#include "support/Polling.h"

namespace {

using namespace std::chrono_literals;
using app::FaultPlan;
using app::LocalServer;
using platform::device::NetworkReachability;
using platform::device::Reachability;
using Behaviour = LocalServer::Behaviour;
using Route = LocalServer::Route;

// Sends the request and blocks until it is done, checking up to 5000 times with 2 ms between
// checks, so for at least 10 s. Running out of tries is a non-fatal failure: the request is still
// returned, and the caller's own checks then report its state.
engine::WebRequest Send(engine::WebRequest r) {
  r.timeout = 5;
  r.SendWebRequest();
  EXPECT_TRUE(tltest::PollUntil([&] { return r.isDone(); }, {.tries = 5000, .pause = 2ms, .step = {}}));
  return r;
}

TEST(LocalServerTest, EachRouteAnswersAsItIsSetAndCountsItsRequests) {
  LocalServer server;
  ASSERT_TRUE(server.ok());
  struct Case {
    Behaviour behaviour;
    engine::WebRequest::Result result;
    // Zero means that the status is not checked, as for a connection closed without an answer.
    long status;
  };
  const Case cases[] = {
      {Behaviour::Answer, engine::WebRequest::Result::Success, 200},
      {Behaviour::ServerError, engine::WebRequest::Result::ProtocolError, 503},
      {Behaviour::HangUp, engine::WebRequest::Result::ConnectionError, 0},
      {Behaviour::Slow, engine::WebRequest::Result::Success, 200},
  };
  long sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(app::ToString(c.behaviour));
    // The 150 is the delay in milliseconds that the slow case is measured against below.
    server.Set(Route::Probe, c.behaviour, 150);
    const auto started = std::chrono::steady_clock::now();
    engine::WebRequest probe = Send(engine::WebRequest::Get(server.Url(Route::Probe)));
    const auto took = std::chrono::steady_clock::now() - started;
    ++sent;
    EXPECT_EQ(probe.result(), c.result) << probe.error();
    if (c.status) {
      EXPECT_EQ(probe.responseCode(), c.status);
    }
    if (c.behaviour == Behaviour::Slow) {
      EXPECT_GE(took, 150ms);
    }
    // The collector's route is set apart from the probe's.
    engine::WebRequest batch = Send(engine::WebRequest::Post(server.Url(Route::Collector), "[{\"e\":1}]", "application/json"));
    EXPECT_EQ(batch.result(), engine::WebRequest::Result::Success) << batch.error();
  }
  // Requests that met an error or a hang-up count as well, so four cases give four on each route.
  EXPECT_EQ(server.requests(Route::Probe), sent);
  EXPECT_EQ(server.requests(Route::Collector), sent);
  // Anything else is not ours.
  std::string url = server.Url(Route::Probe);
  // Swaps the last six characters for another path and keeps host and port. The probe's path must
  // be at least six characters long, or the cut would reach into the port.
  url.replace(url.size() - 6, 6, "/other");
  engine::WebRequest other = Send(engine::WebRequest::Get(url));
  EXPECT_EQ(other.responseCode(), 404);
  EXPECT_EQ(server.requests(Route::Probe) + server.requests(Route::Collector), 2 * sent);
}

// Clears the ad script before and after each test and lifts the reachability override afterwards,
// so no injected fault reaches the next test.
class FaultPlanTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ads::HouseAdScript::Reset(); }
  void TearDown() override {
    platform::ads::HouseAdScript::Reset();
    Reachability::SetOverride(std::nullopt);
  }
  // Runs the plan on a scripted clock: `seconds` of frames of half a second.
  static void Play(FaultPlan& plan, double seconds, double from = 0) {
    // A fatal assertion in this loop leaves Play only; the calling test carries on after it.
    for (double t = from; t < from + seconds; t += 0.5) {
      plan.BeforeFrame(t);
      const auto unused = platform::ads::HouseAdScript::Pending();
      // With no ad loaded or shown, a one-shot fault stays unused: no second joins it.
      ASSERT_LE(unused.loads, 1u);
      ASSERT_LE(unused.showFailures, 1u);
      ASSERT_LE(unused.droppedLoads, 1);
    }
  }
};

TEST_F(FaultPlanTest, PutsEveryKindInForceAndEndsEveryLastingOne) {
  LocalServer server;
  ASSERT_TRUE(server.ok());
  FaultPlan plan(11, server);
  // Taken before the first frame is played, as the baseline that EndAll has to restore.
  const platform::ads::HouseNetworkSettings normal = platform::ads::HouseNetwork::Settings();
  plan.SetMeanGapSeconds(1);
  // 4000 frames with a mean gap of one second leave room for every kind to come up.
  Play(plan, 2000);
  for (size_t k = 0; k < FaultPlan::kKinds; ++k) EXPECT_GT(plan.injected()[k], 0) << FaultPlan::Name(FaultPlan::Kind(k));
  // The one-shot ad faults were never used, so each kind went in once.
  for (FaultPlan::Kind k : {FaultPlan::Kind::AdLoadError, FaultPlan::Kind::AdLoadDropped,
                            FaultPlan::Kind::AdShowFailure, FaultPlan::Kind::AdClosedEarly})
    EXPECT_EQ(plan.injected()[size_t(k)], 1) << FaultPlan::Name(k);
  EXPECT_EQ(plan.injectedTotal(), std::accumulate(plan.injected().begin(), plan.injected().end(), 0L));

  // Faults may still be in force when play stops at an arbitrary moment; from here on,
  // reachability, both routes and the ad settings must read as they did without faults.
  plan.EndAll();
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(server.behaviour(Route::Probe), Behaviour::Answer);
  EXPECT_EQ(server.behaviour(Route::Collector), Behaviour::Answer);
  const platform::ads::HouseNetworkSettings after = platform::ads::HouseNetwork::Settings();
  for (size_t f = 0; f < normal.formats.size(); ++f) {
    EXPECT_EQ(after.formats[f].fillRate, normal.formats[f].fillRate);
    EXPECT_EQ(after.formats[f].latencyMs, normal.formats[f].latencyMs);
  }
}

TEST_F(FaultPlanTest, TheSameSeedInjectsTheSameFaults) {
  LocalServer server;
  ASSERT_TRUE(server.ok());
  // Each run gets a new plan, but the server and the ad script are shared. The reset drops
  // one-shot faults that the run before left queued, and EndAll returns the server to normal
  // answers.
  auto run = [&](unsigned seed) {
    platform::ads::HouseAdScript::Reset();
    FaultPlan plan(seed, server);
    Play(plan, 300);
    plan.EndAll();
    // These are counts for each kind, so the comparison does not see the times or the order of the
    // faults.
    return plan.injected();
  };
  const auto first = run(5);
  EXPECT_EQ(run(5), first);
  EXPECT_NE(run(6), first);
}

// A level that never ends is named once its frame budget has run out, and
// not a frame sooner.
class SoakWatchTest : public GameTest {};

TEST_F(SoakWatchTest, ALevelWithNoWinOrFailWithinItsFrameBudgetIsStuck) {
  app::AppOptions o;
  o.faults = 3;
  o.fixedStep = 1.0;  // a budget of 600 frames
  o.autoplayLevels = 1;
  const int budget = app::SoakRun::LevelFrameBudget(o.fixedStep);
  // Fatal, because the message checked below spells out 600.
  ASSERT_EQ(budget, 600);
  // Loaded before the soak exists, so the scene's first three frames are not part of the count
  // below.
  LoadScene(1);
  app::RunRecorder recorder;
  {
    // Lives in a block of its own, so that its destructor has run before the override is checked
    // at the end.
    app::SoakRun soak(o, recorder);
    ASSERT_TRUE(soak.startError().empty());
    // Nobody drives: the tram stands at the start and the level goes on.
    int frames = 0;
    // The limit of twice the budget ends the loop even if the level is never reported as stuck.
    for (; frames < 2 * budget && !soak.Stuck(); ++frames) {
      Frames(1);
      recorder.AfterFrame();
      soak.AfterFrame();
    }
    ASSERT_TRUE(soak.Stuck());
    // All 600 frames of the budget are allowed; the level is stuck only with frame 601.
    EXPECT_EQ(frames, budget + 1);
    soak.Finish();
    EXPECT_FALSE(soak.Passed());
    const std::string stuck = soak.ToJson()["stuck"].get<std::string>();
    // Compares the beginning only, since what follows "on screen:" depends on the scene.
    EXPECT_EQ(stuck.rfind("LEVEL/Level 1 (level 1, the 1. loaded) had no win or fail after 600 frames; on screen: ", 0),
              0u)
        << stuck;
    EXPECT_NE(soak.Summary().find("stuck: LEVEL/Level 1"), std::string::npos);
    EXPECT_NE(soak.Summary().find("result: failed"), std::string::npos);
  }
  // The soak gives the network back when it goes.
  EXPECT_EQ(Reachability::Override(), std::nullopt);
}

}  // namespace

namespace {

// What a long run leans on in the ad network's script: its record of loads
// stays bounded, and what is still queued can be read back.
TEST(HouseAdScriptLongRunTest, KeepsTheRecentLoadsOnlyAndTellsWhatIsStillQueued) {
  using platform::ads::HouseAdScript;
  HouseAdScript::Reset();
  // Enough to overrun the record several times, and seven more so that the total is no multiple of
  // the limit.
  const size_t total = 3 * HouseAdScript::kRecordedLoads + 7;
  for (size_t i = 0; i < total; ++i)
    HouseAdScript::RecordLoad({platform::ads::AdFormat::Rewarded, "unit-" + std::to_string(i), {}});
  // The record may hold anything from half the limit up to the limit, so the expected names follow
  // from its size. With a limit of 100, 307 loads are recorded; if 60 are kept, they run from
  // unit-247 to unit-306.
  const auto loads = HouseAdScript::Loads();
  ASSERT_LE(loads.size(), HouseAdScript::kRecordedLoads);
  ASSERT_GE(loads.size(), HouseAdScript::kRecordedLoads / 2);
  // The newest, in order, end the record.
  for (size_t i = 0; i < loads.size(); ++i)
    EXPECT_EQ(loads[i].adUnitId, "unit-" + std::to_string(total - loads.size() + i));

  EXPECT_EQ(HouseAdScript::Pending().loads, 0u);
  HouseAdScript::NextLoadFails("down");
  HouseAdScript::NextLoadSucceeds();
  HouseAdScript::NextShowFails("no");
  HouseAdScript::NextShowFailsAfterOpen("late");
  HouseAdScript::DropNextLoad();
  HouseAdScript::CloseNextAdBeforeReward();
  // Failing and succeeding loads share one queue, as do both kinds of show failure, so each reads
  // 2. A dropped load is counted apart from them, and the early close is a plain flag.
  auto unused = HouseAdScript::Pending();
  EXPECT_EQ(unused.loads, 2u);
  EXPECT_EQ(unused.showFailures, 2u);
  EXPECT_EQ(unused.droppedLoads, 1);
  EXPECT_TRUE(unused.closeBeforeReward);
  // Each take uses up one entry: the queues go from 2 to 1, the dropped loads from 1 to 0, and the
  // flag is cleared.
  HouseAdScript::TakeNextLoad();
  HouseAdScript::TakeNextShowFailure();
  HouseAdScript::TakeDropLoad();
  HouseAdScript::TakeCloseBeforeReward();
  unused = HouseAdScript::Pending();
  EXPECT_EQ(unused.loads, 1u);
  EXPECT_EQ(unused.showFailures, 1u);
  EXPECT_EQ(unused.droppedLoads, 0);
  EXPECT_FALSE(unused.closeBeforeReward);
  HouseAdScript::Reset();
  EXPECT_TRUE(HouseAdScript::Loads().empty());
}

}  // namespace
