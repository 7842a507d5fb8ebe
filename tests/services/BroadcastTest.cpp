#include <gtest/gtest.h>

#include "platform/engine/content/Content.h"
#include "services/GameEventListener.h"
#include "services/GameEventTypeCaster.h"
#include "services/GameEventsManager.h"
#include "platform/engine/content/Reflection.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace Vantoro::BroadcastSystem;

namespace {

// Receives what the broadcast listeners pass on.
class Receiver : public Component {
 public:
  std::vector<std::string> got;
  void Follow(bool on) { got.push_back(on ? "true" : "false"); }
  void Ping() { got.push_back("ping"); }
  // Gives the methods the names by which the content in the last test calls them; "Follow" there
  // resolves through this table.
  static void Reflect(TypeBuilder<Receiver>& t) { t.op("Follow", &Receiver::Follow).op("Ping", &Receiver::Ping); }
};

class BroadcastTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterQueuedTypes();
    RegisterType<Receiver>("TestReceiver");
  }
  // Counts broadcasts of `name` with the real time at which each arrived.
  std::vector<double>* Watch(const std::string& name) {
    auto* times = new std::vector<double>();
    watched.emplace_back(times);
    std::shared_ptr<GameEvent> e;
    EXPECT_TRUE(GameEventsManager::TryGetGameEvent(name, e));
    e->Subscribe(Action(times, "watch", [times] { times->push_back(Time::unscaledTimeAsDouble); }));
    return times;
  }
  std::vector<std::unique_ptr<std::vector<double>>> watched;
};

TEST_F(BroadcastTest, EveryEventOfTheGameHasAnAsset) {
  GameEventsManager::PopulateEvents();
  for (const char* name : {"OnPassengerPick", "OnPassengerDrop", "CamOnCurve", "CamOfCurve", "OnLevelComplete",
                           "OnLevelFail", "OnCarReachedToEndPos", "OnTramFollow"})
    EXPECT_TRUE(GameEventsManager::CheckEventExists(name)) << name;
}

TEST_F(BroadcastTest, ImmediateTriggerRunsTriggerThenBroadcastSubscribersInOrder) {
  std::shared_ptr<GameEvent> e;
  ASSERT_TRUE(GameEventsManager::TryGetGameEvent("CamOnCurve", e));
  std::vector<std::string> order;
  // Subscribed first on purpose: the expected order below shows that plain actions run before
  // those taking a payload, whatever the order of subscription.
  e->Subscribe(ActionWithObject(&order, "b1", [&](const std::any& a) {
    order.push_back("broadcast " + std::to_string(std::any_cast<int>(a)));
  }));
  e->Subscribe(Action(&order, "t1", [&] { order.push_back("trigger 1"); }));
  e->Subscribe(Action(&order, "t2", [&] { order.push_back("trigger 2"); }));
  GameEventsManager::Trigger("CamOnCurve", std::any(7));
  EXPECT_EQ(order, (std::vector<std::string>{"trigger 1", "trigger 2", "broadcast 7"}));

  // Unsubscribing takes out one equal registration; an absent one changes nothing.
  e->Unsubscribe(Action(&order, "t1", nullptr));
  // Registrations are matched by owner and name, not by the function, which is why a null function
  // can take out t1 above.
  e->Unsubscribe(Action(&order, "nope", nullptr));
  order.clear();
  GameEventsManager::Trigger("CamOnCurve", std::any(1));
  EXPECT_EQ(order, (std::vector<std::string>{"trigger 2", "broadcast 1"}));
}

// The event assets outlive a world; what subscribed to them and the
// triggers still waiting do not.
TEST_F(BroadcastTest, ClosingTheWorldDropsSubscribersAndWaitingTriggers) {
  int heard = 0;
  GameEventsManager::Subscribe("CamOnCurve", Action(&heard, "count", [&heard] { ++heard; }));
  GameEventsManager::Trigger("CamOnCurve", 5.f, DelayType::Scaled);
  // The token is held here so that it can still be asked after the world, and the manager's list
  // with it, has been emptied.
  auto token = GameEventsManager::eventCancellationTokens().at(0);
  world.reset();
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
  EXPECT_TRUE(token->IsCancellationRequested());
  EXPECT_TRUE(GameEventsManager::eventCancellationTokens().empty());
  GameEventsManager::Trigger("CamOnCurve");
  // Six seconds outlast the 5 second delay, so a trigger that survived the old world would have
  // fired by now.
  Seconds(6);
  EXPECT_EQ(heard, 0);

  // The next session reads its content afresh (another folder clears the
  // asset cache): a trigger reaches the event its scene subscribed to, not
  // the last session's copy of it.
  world.reset();
  Resources::ClearCache();
  world = std::make_unique<World>(std::make_unique<VirtualClock>());
  std::shared_ptr<GameEvent> fresh;
  // Looks the event up by the asset path, not through the manager, so that the trigger below
  // proves the manager finds this same copy.
  for (auto& e : Resources::LoadAll<GameEvent>(GameEventsManager::PATH))
    if (e->name == "CamOnCurve") fresh = e;
  ASSERT_NE(fresh, nullptr);
  fresh->Subscribe(Action(&heard, "count", [&heard] { ++heard; }));
  GameEventsManager::Trigger("CamOnCurve");
  // The count was 0 before, so exactly 1 means that the fresh subscriber ran and the one from the
  // closed world did not.
  EXPECT_EQ(heard, 1);
}

TEST_F(BroadcastTest, UnknownNameWarnsAtOnceAlsoWhenDelayed) {
  GameEventsManager::Trigger("NoSuchEvent");
  GameEventsManager::Trigger("NoSuchEvent", 1.f, DelayType::Scaled);
  // No frame has run in between, so the delayed call must have warned when it was made and not
  // after its second had passed.
  EXPECT_EQ(log.Count("No GameEvent by the name of NoSuchEvent exists"), 2);
  EXPECT_TRUE(GameEventsManager::eventCancellationTokens().empty());
}

struct DelayCase {
  float timeScale;
  DelayType type;
  // For a scaled delay this is the delay divided by the time scale: 0.1 s gives 0.05 s at scale 2
  // and 0.2 s at scale 0.5. An unscaled delay stays at 0.1 s.
  double expectedRealSeconds;
};

class DelayedTriggerTest : public BroadcastTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedTriggerTest, WaitsTheDelayStretchedByTheTimeScaleAtTheMomentOfTheTrigger) {
  const DelayCase& c = GetParam();
  auto* times = Watch("OnTramFollow");
  Frames(1);
  Time::timeScale = c.timeScale;
  double start = Time::unscaledTimeAsDouble;
  GameEventsManager::Trigger("OnTramFollow", std::any(false), 0.1f, c.type);
  EXPECT_TRUE(times->empty());
  EXPECT_EQ(GameEventsManager::eventCancellationTokens().size(), 1u);
  Time::timeScale = 1;  // a later change does not alter a wait already begun
  // Steps of 1 ms keep the measured arrival within the 1.5 ms tolerance below; coarser frames
  // would blur the cases.
  Seconds(0.5, 0.001);
  ASSERT_EQ(times->size(), 1u);
  EXPECT_NEAR((*times)[0] - start, c.expectedRealSeconds, 0.0015);
  EXPECT_TRUE(GameEventsManager::eventCancellationTokens().empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedTriggerTest,
                         ::testing::Values(DelayCase{1.f, DelayType::Scaled, 0.1}, DelayCase{2.f, DelayType::Scaled, 0.05},
                                           DelayCase{0.5f, DelayType::Scaled, 0.2},
                                           DelayCase{0.5f, DelayType::Unscaled, 0.1}),
                         [](const auto& testCase) {
                           const DelayCase& c = testCase.param;
                           // Test names may not contain a decimal point, so the scale is written
                           // times ten: 0.5 becomes ScaledAtScale5 and 2 becomes ScaledAtScale20.
                           return std::string(c.type == DelayType::Scaled ? "Scaled" : "Unscaled") + "AtScale" +
                                  std::to_string(int(c.timeScale * 10));
                         });

TEST_F(BroadcastTest, ScaledDelayAtTimeScaleZeroWaitsUntilTimeRunsAgain) {
  auto* times = Watch("OnLevelFail");
  Time::timeScale = 0;
  GameEventsManager::Trigger("OnLevelFail", 0.1f, DelayType::Scaled);
  Seconds(3);
  EXPECT_TRUE(times->empty());
  Time::timeScale = 1;
  // The wait is measured from here, since the 3 seconds at scale zero must not use up any of the
  // delay.
  double resumed = Time::unscaledTimeAsDouble;
  Seconds(0.5, 0.001);
  ASSERT_EQ(times->size(), 1u);
  EXPECT_NEAR((*times)[0] - resumed, 0.1, 0.003);
}

TEST_F(BroadcastTest, ZeroDelayBroadcastsBeforeTriggerReturns) {
  auto* times = Watch("OnLevelComplete");
  GameEventsManager::Trigger("OnLevelComplete", 0.f, DelayType::Scaled);
  GameEventsManager::Trigger("OnLevelComplete", 0.0004f, DelayType::Unscaled);  // rounds to 0 ms
  EXPECT_EQ(times->size(), 2u);
  // 2.5 ms becomes 2 and 3.5 ms becomes 4, where rounding halves up would give 3 for the first.
  EXPECT_EQ(GameEventsManager::DelayMilliseconds(0.0025f, DelayType::Unscaled, 1), 2) << "halves go to even";
  EXPECT_EQ(GameEventsManager::DelayMilliseconds(0.0035f, DelayType::Unscaled, 1), 4);
}

TEST_F(BroadcastTest, CancelAllEventsStopsEveryWaitingTrigger) {
  auto* times = Watch("OnLevelFail");
  GameEventsManager::Trigger("OnLevelFail", 2.f, DelayType::Unscaled);
  GameEventsManager::Trigger("OnLevelFail", 0.5f, DelayType::Scaled);
  GameEventsManager::CancelAllEvents();
  EXPECT_TRUE(GameEventsManager::eventCancellationTokens().empty());
  // Longer than both delays, so neither the scaled nor the unscaled trigger can still be on its
  // way.
  Seconds(3);
  EXPECT_TRUE(times->empty());
}

TEST_F(BroadcastTest, ListenerAndBoolCasterFromContentFollowEnableState) {
  // The event reaches the listener, whose onBroadcast calls the caster, whose onCastToBool calls
  // Follow on the receiver. All three components sit on the one object, so each ref is ".".
  std::vector<ContentError> errors;
  GameObject* root = ContentLoader::LoadTree(Json::parse(R"({"name": "Flow", "components": [
      {"type": "TestReceiver"},
      {"type": "GameEventListener", "fields": {"gameEvent": {"asset": "Vantoro/GameEvents/OnTramFollow"},
        "onBroadcast": [{"target": {"ref": ".", "component": "GameEventTypeCaster"}, "op": "Broadcast"}]}},
      {"type": "GameEventTypeCaster", "fields": {"CastType": 3,
        "onCastToBool": [{"target": {"ref": ".", "component": "TestReceiver"}, "op": "Follow"}]}}]})"),
                                             "flow.json", nullptr, errors);
  ASSERT_TRUE(root) << errors[0].ToString();
  world->ActivateCreated({root});
  auto* rx = root->GetComponent<Receiver>();

  // Shown then hidden within 0.1 s: true arrives at once, false after the delay.
  GameEventsManager::Trigger("OnTramFollow", std::any(true));
  GameEventsManager::Trigger("OnTramFollow", std::any(false), 0.1f, DelayType::Scaled);
  EXPECT_EQ(rx->got, (std::vector<std::string>{"true"}));
  Seconds(0.2);
  EXPECT_EQ(rx->got, (std::vector<std::string>{"true", "false"}));

  // A payload of the wrong type is an error and runs nothing.
  GameEventsManager::Trigger("OnTramFollow", std::any(3.5f));
  EXPECT_TRUE(log.Contains(LogType::Error, "invalid cast"));
  // Still the two entries from before, so the failed cast did not reach Follow.
  EXPECT_EQ(rx->got.size(), 2u);

  // Disabled before a delayed trigger fires: not received.
  GameEventsManager::Trigger("OnTramFollow", std::any(true), 0.1f, DelayType::Scaled);
  root->GetComponent<GameEventListener>()->SetEnabled(false);
  Seconds(0.2);
  EXPECT_EQ(rx->got.size(), 2u);
}

}  // namespace
