#pragma once
#include <map>
#include <string>
#include <vector>

#include "flow/LevelManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/physics/Collider.h"
#include "platform/spline/TrackFollower.h"
#include "services/FirebaseManager.h"
#include "services/GameEventsManager.h"
#include "support/GameFixture.h"
#include "tram/TramPlayerManager.h"
#include "world/PassengerSystem.h"

// The game scene with one chosen level, its tram and world managers, and a
// record of the broadcasts and analytics events of the run.
class WorldGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    analytics.clear();
    raised.clear();
    Vantoro::Firebase::FirebaseManager::SetEventObserver([this](const std::string& n) { analytics.push_back(n); });
    engine::GameObject::Create("Firebase")->AddComponent<Vantoro::Firebase::FirebaseManager>();
    for (const char* e : {"OnLevelFail", "OnLevelComplete", "OnCarReachedToEndPos"})
      Vantoro::BroadcastSystem::GameEventsManager::Subscribe(
          e, Vantoro::BroadcastSystem::Action(this, e, [this, e] { ++raised[e]; }));
  }
  void TearDown() override {
    Vantoro::Firebase::FirebaseManager::SetEventObserver(nullptr);
    GameTest::TearDown();
  }
  // Loads normal level `number` (as the level after `number - 1` wins) and
  // lets the passengers and traffic spawn.
  void LoadLevel(int number) {
    int passed = number - 1;
    if (LevelManager::CanShowBonusLevel(passed + 1)) ++passed;
    engine::PlayerPrefs::SetInt("LevelCompleteFailNo", passed);
    engine::PlayerPrefs::SetInt("LevelIndex", number);
    LoadScene(1, 12);
  }
  engine::GameObject* tram() const { return TramPlayerManager::Instance->MainTramPlayer.get(); }
  platform::spline::TrackFollower* follower() const {
    return tram()->GetComponent<platform::spline::TrackFollower>();
  }
  engine::Collider* side(const std::string& name) const {
    return tram()->transform()->Find(name)->gameObject()->GetComponent<engine::Collider>();
  }
  PassengerSystem* stations() const { return PassengerSystem::Instance.get(); }
  int Count(const std::string& name) const { return raised.count(name) ? raised.at(name) : 0; }

  std::vector<std::string> analytics;
  std::map<std::string, int> raised;
};
