#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ads/FallbackAdsManager.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/device/Vibration.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/RecordingAudioBackend.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "services/FirebaseManager.h"
#include "support/GameFixture.h"

// Stands in for the advertising layer: keeps the callbacks of every request
// so that a test decides what the player does with the ad.
class ScriptedAds : public FallbackAdsManager {
 public:
  struct Request {
    ads::AdCallback open, close, fail, reward;
  };
  std::vector<Request> rewarded, interstitials;

  void ShowInterstitial(int, bool, ads::AdCallback onAdOpen, ads::AdCallback, ads::AdCallback onAdClose,
                        ads::AdCallback onViewFail) override {
    interstitials.push_back({onAdOpen, onAdClose, onViewFail, nullptr});
  }
  void ShowRewarded(int, bool, ads::AdCallback onViewSuccess, ads::AdCallback onAdClose, ads::AdCallback onViewFail,
                    ads::AdCallback onRewardGranted) override {
    rewarded.push_back({onViewSuccess, onAdClose, onViewFail, onRewardGranted});
  }
  static void Run(const ads::AdCallback& c) {
    if (c) c();
  }
};

// The real game scene on a portrait screen, driven through injected
// pointer input; analytics events, vibration pulses and sounds recorded.
class ScreensTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::RegisterType<ScriptedAds, FallbackAdsManager>("ScriptedAds");
    engine::Screen::SetSize(1080, 1920);
    Vantoro::Firebase::FirebaseManager::SetEventObserver([this](const std::string& n) { events.push_back(n); });
    pulses = platform::device::Vibration::UseFake();
    audio = std::make_shared<engine::RecordingAudioBackend>();
    engine::Audio::SetBackend(audio);
    StartAnalytics(RemoteSwitches(false));
  }
  // The interstitial switches of the settings and store back controls.
  static std::vector<Vantoro::Firebase::FirebaseManager::DefaultValue> RemoteSwitches(bool on) {
    using VT = Vantoro::Firebase::FirebaseManager::DefaultValue::ValueType;
    const char* v = on ? "true" : "false";
    return {{"SettingBackAd", v, VT::Bool}, {"StoreBackAd", v, VT::Bool}};
  }
  // Starts the world over with the analytics gateway given these defaults.
  void Restart(std::vector<Vantoro::Firebase::FirebaseManager::DefaultValue> defaults) {
    world.reset();
    world = std::make_unique<engine::World>(std::make_unique<engine::VirtualClock>());
    StartAnalytics(std::move(defaults));
    events.clear();
  }
  void TearDown() override {
    Vantoro::Firebase::FirebaseManager::SetEventObserver(nullptr);
    platform::device::Vibration::UseReal();
    GameTest::TearDown();
    engine::Audio::SetBackend(nullptr);
    if (!analyticsDir.empty()) std::filesystem::remove_all(analyticsDir);
  }

  // The analytics gateway the loading scene would have started, with these
  // remote defaults, waited for until its remote values can be read.
  Vantoro::Firebase::FirebaseManager* StartAnalytics(
      std::vector<Vantoro::Firebase::FirebaseManager::DefaultValue> defaults) {
    if (!analyticsDir.empty()) {
      platform::analytics::Shutdown();
      std::filesystem::remove_all(analyticsDir);
    }
    analyticsDir = std::filesystem::temp_directory_path() /
                   ("tramline-screens-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(analyticsDir);
    platform::analytics::ServiceConfig c;
    c.dataFolder = analyticsDir;
    platform::analytics::Configure(c);
    auto* go = engine::GameObject::Create("FirebaseManager");
    go->SetActive(false);
    auto* fb = go->AddComponent<Vantoro::Firebase::FirebaseManager>();
    fb->_defaultValues = std::move(defaults);
    go->SetActive(true);
    const std::string probe = fb->_defaultValues.empty() ? std::string() : fb->_defaultValues.front().Key;
    for (int i = 0; i < 5000 && !probe.empty(); ++i) {
      std::string v;
      if (fb->TryGetString(probe, v)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fb;
  }

  // The scripted copy takes over from the scene's own ads manager, which
  // registered first.
  ScriptedAds* UseScriptedAds() {
    auto* ads = engine::GameObject::Create("Scripted Ads")->AddComponent<ScriptedAds>();
    FallbackAdsManager::Instance = ads;
    return ads;
  }

  // Any object of the scene by name, shown or not.
  static engine::GameObject* Named(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  template <class T>
  static T* Get(const std::string& name) {
    auto* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Where a control is on the screen, in pixels from the bottom-left.
  static engine::Rect ScreenRect(const std::string& name) {
    auto* rt = Get<engine::RectTransform>(name);
    return rt ? rt->worldRect() : engine::Rect{};
  }
  // A tap in the middle of the control, as a player's finger.
  void Click(const std::string& name) {
    auto* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
    engine::Rect r = ScreenRect(name);
    engine::InputFeed::PressPointer(r.center());
    engine::InputFeed::ReleasePointer();
    Frames(3);
  }
  // Presses a slider's track at `fraction` of its length.
  void Drag(const std::string& name, float fraction) {
    engine::Rect r = ScreenRect(name);
    engine::InputFeed::PressPointer({r.x + r.width * fraction, r.center().y});
    Frames(1);
    engine::InputFeed::ReleasePointer();
    Frames(2);
  }
  bool Logged(const std::string& name) const { return Count(name) > 0; }
  int Count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }

  std::vector<std::string> events;
  std::shared_ptr<platform::device::RecordingVibration> pulses;
  std::shared_ptr<engine::RecordingAudioBackend> audio;
  std::filesystem::path analyticsDir;
};
