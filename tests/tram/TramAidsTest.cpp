/*
 * Checks small helpers around the tram on hand-built objects: the overlay that halts it, the touch
 * area that restarts it, the collider switches and the debug button. Each test sets up one
 * component, triggers it by a direct call or by switching its object on, and reads the result from
 * events or enabled flags. Where a component acts on being switched on, its object is kept
 * inactive until it is fully set up.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Application.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/spline/TrackFollower.h"
#include "services/DebugManager.h"
#include "services/GameEventsManager.h"
#include "support/GameFixture.h"
#include "tram/TouchArea.h"
#include "tram/TramColliderRef.h"
#include "tram/TramFollowED.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/SphereCollider.h"

using namespace engine;
using namespace Vantoro::BroadcastSystem;

namespace {

class TramAidsTest : public GameTest {};

TEST_F(TramAidsTest, OverlayShownStopsTheTramAfterATenthAndHiddenRestartsItAtOnce) {
  std::vector<std::string> got;
  // The message carries a bool: true means follow, false means stop. any_cast throws if the
  // payload holds another type.
  ActionWithObject record(&got, "record", [&got](const std::any& a) {
    got.push_back(std::any_cast<bool>(a) ? "follow" : "stop");
  });
  ASSERT_TRUE(GameEventsManager::Subscribe("OnTramFollow", record));
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->SetActive(false);
  overlay->AddComponent<TramFollowED>();
  overlay->SetActive(true);
  // Showing the overlay sends nothing yet, because the stop is still waiting out its delay.
  EXPECT_TRUE(got.empty());
  overlay->SetActive(false);  // hidden again within the tenth
  EXPECT_EQ(got, (std::vector<std::string>{"follow"}));
  Seconds(0.2);
  // Hiding the overlay does not call off the waiting stop, so a quick show and hide delivers
  // follow first and stop last.
  EXPECT_EQ(got, (std::vector<std::string>{"follow", "stop"}));
  // The listener writes to a local vector, so it has to leave the static event manager before that
  // vector goes out of scope.
  GameEventsManager::Unsubscribe("OnTramFollow", record);
}

TEST_F(TramAidsTest, TouchAreaSwitchesTheFirstActiveFollowerBackOn) {
  GameObject* tram = GameObject::Create("Tram");
  auto* follower = tram->AddComponent<platform::spline::TrackFollower>();
  follower->SetEnabled(false);
  auto* area = GameObject::Create("Touch Area")->AddComponent<TouchArea>();
  // The area was given no follower. The click makes it look one up, switch it on and keep it in
  // splineFollower.
  area->OnPointerClick(PointerEventData{});
  EXPECT_TRUE(follower->enabled());
  EXPECT_EQ(area->splineFollower.get(), follower);
}

TEST_F(TramAidsTest, ColliderSwitchboardTurnsSideCollidersAndTheMagnet) {
  GameObject* tram = GameObject::Create("Tram");
  auto* refs = tram->AddComponent<TramColliderRef>();
  for (const char* n : {"Col Left", "Col Front", "Col Right"})
    refs->colliders.push_back(GameObject::Create(n, tram->transform())->AddComponent<BoxCollider>());
  GameObject* magnet = GameObject::Create("Magnet", tram->transform());
  auto* volume = magnet->AddComponent<SphereCollider>();
  // The magnet's volume and effect both start off, so the checks after MagneticFeildOn prove that
  // it switched each of them.
  volume->SetEnabled(false);
  refs->magneticCollider = volume;
  refs->magnetVfx = GameObject::Create("Magnet Effect", tram->transform());
  refs->magnetVfx->SetActive(false);

  refs->CollisionOff();
  for (auto& c : refs->colliders) EXPECT_FALSE(c->enabled());
  refs->CollisionON();
  for (auto& c : refs->colliders) EXPECT_TRUE(c->enabled());
  refs->MagneticFeildOn();
  EXPECT_TRUE(volume->enabled());
  EXPECT_TRUE(refs->magnetVfx->activeSelf());
  refs->MagneticFeildOFF();
  EXPECT_FALSE(volume->enabled());
  EXPECT_FALSE(refs->magnetVfx->activeSelf());
}

TEST_F(TramAidsTest, TestModeStartsWithTheLogOffAndAHoldOpensTheConsole) {
  Application::SetDevelopmentBuild(true);
  GameObject* g = GameObject::Create("Debug Button");
  g->SetActive(false);
  auto* dm = g->AddComponent<Vantoro::DebugConsole::DebugManager>();
  dm->_testMode = true;
  dm->_holdDuration = 2.f;
  g->SetActive(true);
  EXPECT_FALSE(Debug::IsEnabled());
  dm->OnPointerDown(PointerEventData{});
  Time::timeScale = 0;  // the hold counts real time
  // One second is short of the 2 s hold. The next 1.1 s brings the total to 2.1 s, which opens the
  // console and turns the log back on, though game time stands still.
  Seconds(1.0);
  EXPECT_FALSE(dm->_isDebugging);
  Seconds(1.1);
  EXPECT_TRUE(dm->_isDebugging);
  EXPECT_TRUE(Debug::IsEnabled());
  dm->OnPointerUp(PointerEventData{});
  EXPECT_FALSE(dm->_isPressed);
}

}  // namespace
