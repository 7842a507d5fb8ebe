#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AppOpenedAd.h"
#include "ads/InterstitialRewardedAd.h"
#include "ads/InterstitiallAd.h"
#include "ads/RewardeddAd.h"
#include "ads/FallbackAdsManager.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/SdkThread.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/attribution_sdk/Attribution.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/core/SystemInfo.h"
#include "services/ConnectionDetector.h"
#include "services/FirebaseManager.h"
#include "services/TimeScaleOwner.h"
#include "support/GameFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/Polling.h"

// The real loading scene with the house network behind it: every fill,
// failure and delay comes from the settings and script of each test. The
// SDK's thread answers at once; before each frame a test waits for every
// worker the game has handed something to (the SDK's thread, the connection
// probe, the analytics worker) to be done with it, so an answer lands in the
// frame it would on a quick machine and a wait takes the same number of
// frames, and so the same game time, however slow the machine is.
class AdsTest : public GameTest {
 protected:
  using AdManager = Vantoro::AdMob::AdManager;

  void SetUp() override {
    GameTest::SetUp();
    engine::Application::SetDevelopmentBuild(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("tramline-ads-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    platform::analytics::ServiceConfig c;
    c.dataFolder = dir_;
    platform::analytics::Configure(c);
    ASSERT_TRUE(server_.ok());
    engine::Settings::Override("connectivity.probeUrl", server_.Url("/ok"));
    Online(true);
    for (auto& f : network.formats) {
      f.fillRate = 1;
      f.failureRate = 0;
      f.latencyMs = 0;
      f.countdownSeconds = 1;
      f.closeDelaySeconds = 0.5;
    }
    network.initializationLatencyMs = 0;
    network.consentLatencyMs = 0;
    platform::ads::HouseNetwork::Configure(network);
  }

  void TearDown() override {
    // The game's close stops the SDKs and services; their files go after.
    GameTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  void Online(bool on) {
    platform::device::Reachability::SetOverride(on ? platform::device::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : platform::device::NetworkReachability::NotReachable);
  }
  // Remote values the fetch of this run receives.
  void Remote(const std::string& json) { platform::analytics::Script::AnswerFetchesWith(json); }
  void Configure() { platform::ads::HouseNetwork::Configure(network); }

  // Waits in real time until no worker holds work the next frame would see
  // the outcome of. One may hand work to another (a fetch completion loading
  // an ad), so the round repeats until all are quiet at once.
  void Settle() {
    using std::chrono::milliseconds;
    auto& sdk = platform::ads::SdkThread::Get();
    auto probeAnswered = [] {
      auto& c = Vantoro::Networking::ConnectionDetector::Main;
      return !c || !c->awaitingAnswer();
    };
    auto analyticsIdle = [](milliseconds limit) {
      auto svc = platform::analytics::Service::Current();
      return !svc || svc->worker().WaitIdle(limit);
    };
    // Each wait is bounded: a worker still busy after seconds is a hang, not
    // a slow machine.
    for (int round = 0; round < 50; ++round) {
      if (!sdk.WaitIdle(milliseconds(2000))) return void(ADD_FAILURE() << "the ads SDK's thread did not become idle");
      if (!tltest::PollUntil(probeAnswered, {.tries = 10000, .pause = milliseconds(1), .step = {}}))
        return void(ADD_FAILURE() << "the connection probe got no answer from the local server");
      if (!analyticsIdle(milliseconds(5000))) return void(ADD_FAILURE() << "the analytics worker did not become idle");
      if (sdk.WaitIdle(milliseconds(0)) && probeAnswered() && analyticsIdle(milliseconds(0))) return;
    }
    ADD_FAILURE() << "the workers kept handing each other work";
  }
  // One frame after every worker has done what it was given.
  void Pump(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) {
      Settle();
      Frames(1, dt);
    }
  }
  // `s` seconds of frames, each after the workers are settled: a load or
  // its failure is answered in the frame it would be on a quick machine, so
  // retries and time-outs count the same game time everywhere.
  void Seconds(double s, double dt = 1.0 / 60.0) { Pump(int(s / dt + 0.5), dt); }
  // Frames until `done`, each after the workers are settled: how many it
  // takes is the game's doing, not the machine's speed.
  bool Until(const std::function<bool()>& done, int frames = 3000, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames && !done(); ++i) Pump(1, dt);
    return done();
  }

  std::string LogText() {
    std::string out;
    for (auto& l : log.Lines()) out += l.text + "\n";
    return out;
  }
  AdManager* Ads() { return AdManager::Main.get(); }
  FallbackAdsManager* Fallback() { return FallbackAdsManager::Instance.get(); }

  // The ads the loading screen asked for while it held the game back,
  // dropped, so that a test's own loads start from empty units.
  void ForgetStartupAds() {
    Ads()->rewardedOwner()->DestroyRewardedAd(-1, true);
    Ads()->interstitialOwner()->DestroyInterstitialAd(-1, true);
    Ads()->rewardedInterstitialOwner()->DestroyRewardedInterstitialAd(-1, true);
    Ads()->appOpenOwner()->DestroyAppOpenAd(-1, true);
    Ads()->DestroyBannerAd(-1, true);
    Pump(2);
  }

  // Loads the first scene and waits until the facade serves loads.
  void StartAds() {
    LoadScene(0);
    engine::Debug::SetEnabled(true);  // the release log switch of the scene, on for the checks
    ASSERT_TRUE(Ads()) << "the loading scene carries the ads facade";
    ASSERT_TRUE(Until([&] { return Ads()->CanShowAd(); })) << "the ads layer never became ready\n"
        << "online " << (Vantoro::Networking::ConnectionDetector::Main && Vantoro::Networking::ConnectionDetector::Main->Available())
        << " init " << Ads()->initialized() << " gdpr " << Ads()->gdprConcluded() << " mem " << engine::SystemInfo::systemMemorySize() << "\n"
        << LogText();
    // The loading scene hands over to the game scene a moment after start.
    ASSERT_TRUE(Until([] { return engine::SceneManager::GetActiveScene().buildIndex == 1; }));
  }

  // The full-screen ad on screen, or null.
  platform::ads::AdOverlay* OnScreen() { return platform::ads::AdOverlayHost::Current(); }
  // Waits for the countdown, closes the ad and lets its events arrive.
  void WatchAndClose() {
    ASSERT_TRUE(OnScreen());
    ASSERT_TRUE(Until([&] { return OnScreen() && OnScreen()->CanClose(); }));
    ASSERT_TRUE(OnScreen()->Close());
    Pump(4);
  }

  std::vector<engine::Json> Records(const std::string& source) {
    std::vector<engine::Json> out;
    auto svc = platform::analytics::Service::Current();
    if (!svc || !svc->outbox()) return out;
    for (auto& e : svc->outbox()->Oldest(100000)) {
      auto j = engine::Json::parse(e.line);
      if (j.value("source", "") == source) out.push_back(j);
    }
    return out;
  }
  // Names of the analytics events in the outbox, oldest first.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& j : Records("analytics")) out.push_back(j["name"].get<std::string>());
    return out;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (auto& e : Events()) n += e == name;
    return n;
  }
  // Load requests the network received for a format, by unit id.
  std::vector<std::string> LoadsOf(platform::ads::AdFormat f) {
    std::vector<std::string> out;
    for (auto& r : platform::ads::HouseAdScript::Loads())
      if (r.format == f) out.push_back(r.adUnitId);
    return out;
  }

  platform::ads::HouseNetworkSettings network;
  std::filesystem::path dir_;
  tltest::LoopbackHttpServer server_;
};
