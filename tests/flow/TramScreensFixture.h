#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ads/FallbackAdsManager.h"
#include "economy/StoreManager.h"
#include "flow/GamePlay.h"
#include "flow/SelectionManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "services/FirebaseManager.h"
#include "support/GameFixture.h"
#include "tram/TramPlayerManager.h"

// Rewarded requests held until the test says how each one ends.
class ScriptedRewardedAds : public FallbackAdsManager {
 public:
  struct Request {
    ads::AdCallback onViewSuccess, onAdClose, onViewFail, onRewardGranted;
  };
  std::vector<Request> requests;

  void ShowRewarded(int, bool, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose, ads::AdCallback onViewFail,
                    ads::AdCallback onRewardGranted) override {
    requests.push_back({onViewSuccess, onAdClose, onViewFail, onRewardGranted});
  }
  static void Run(const ads::AdCallback& c) {
    if (c) c();
  }
  // The ad played to its end: shown, reward earned, closed.
  void Watch(size_t i) {
    Run(requests.at(i).onViewSuccess);
    Run(requests.at(i).onRewardGranted);
    Run(requests.at(i).onAdClose);
  }
  // Closed before the reward was earned.
  void CloseEarly(size_t i) {
    Run(requests.at(i).onViewSuccess);
    Run(requests.at(i).onAdClose);
  }
};

// The real game scene, with its rewarded ads scripted and helpers to reach
// its controls by name as a player would tap them.
class TramScreensTest : public GameTest {
 protected:
  void LoadGame(int coins = 0) {
    engine::PlayerPrefs::SetInt("coinsIndex", coins);
    LoadScene(1);
    ads = engine::GameObject::Create("Scripted Ads")->AddComponent<ScriptedRewardedAds>();
    FallbackAdsManager::Instance = ads;
  }
  // Any object of the scene by name, hidden ones included.
  static engine::GameObject* Named(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name == name && !t->gameObject()->destroyPending()) return t->gameObject();
    return nullptr;
  }
  static bool Shown(const std::string& name) {
    engine::GameObject* o = Named(name);
    return o && o->activeInHierarchy();
  }
  // Taps a button; false when it is not there or not showing.
  bool Tap(const std::string& name) {
    engine::GameObject* o = Named(name);
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<engine::Button>();
    if (!b) return false;
    b->Press();
    Frames(2);
    return true;
  }
  static int Coins() { return engine::PlayerPrefs::GetInt("coinsIndex", 0); }
  static engine::GameObject* PlayerTram() {
    return TramPlayerManager::Instance ? TramPlayerManager::Instance->MainTramPlayer.get() : nullptr;
  }
  // The material on a tram's body (its first child).
  static std::shared_ptr<engine::Material> BodyMaterial(engine::GameObject* tram) {
    if (!tram || tram->transform()->childCount() == 0) return nullptr;
    auto* r = tram->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
    return r ? r->sharedMaterial() : nullptr;
  }
  void OpenSelection() { ASSERT_TRUE(Tap("Trams Button")); }
  // Records the analytics events from here on, through a gateway kept
  // across loads and never started, so events queue in it and reach the
  // observer.
  void RecordEvents() {
    using Vantoro::Firebase::FirebaseManager;
    FirebaseManager::SetEventObserver([this](const std::string& e) { events.push_back(e); });
    engine::GameObject* fb = engine::GameObject::Create("FirebaseManager");
    fb->SetActive(false);
    engine::Object::DontDestroyOnLoad(fb);
    FirebaseManager::Main = fb->AddComponent<FirebaseManager>();
  }
  // The endings of the recorded events that begin with `prefix`, in order.
  std::vector<std::string> Endings(const std::string& prefix) const {
    std::vector<std::string> seen;
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0) seen.push_back(e.substr(prefix.size()));
    return seen;
  }
  void TearDown() override {
    Vantoro::Firebase::FirebaseManager::SetEventObserver(nullptr);
    GameTest::TearDown();
  }

  ScriptedRewardedAds* ads = nullptr;
  std::vector<std::string> events;
};
