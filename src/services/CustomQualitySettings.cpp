#include "services/CustomQualitySettings.h"

#include <cstdint>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/time/Time.h"
#include "services/AdLinks.h"
#include "services/ConnectionDetector.h"
#include "services/FirebaseManager.h"

using engine::Debug;
using engine::PlayerPrefs;
using Vantoro::Firebase::FirebaseManager;
using Vantoro::Networking::ConnectionDetector;
using AdCallback = ad_links::Callback;

namespace {
void LogEvent(const std::string& name, const engine::Object* sender) {
  if (FirebaseManager::Main)
    FirebaseManager::Main->LogEvent(name, sender);
  else
    Debug::LogWarning("Analytics is not running; event " + name + " not logged");
}
}  // namespace

int CustomQualitySettings::sessionCount() const { return PlayerPrefs::GetInt("SessionCount", 0); }
void CustomQualitySettings::setSessionCount(int v) { PlayerPrefs::SetInt("SessionCount", v); }

// Less memory drops more mip levels: 1024 MB gives 3, 2048 gives 2 and 4096 gives 1. The bounds
// are exclusive, so exactly 1200 gives 2 and exactly 2500 gives 1.
int CustomQualitySettings::TextureMipLimitFor(int memoryMb) {
  if (memoryMb < 1200) return 3;
  if (memoryMb < 2500) return 2;
  return 1;
}

void CustomQualitySettings::Awake() {
  if (instance && instance.get() != this) {
    // A reload of the scene that made the first one: the first one stays.
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  // Comes after the duplicate check, so a scene reload does not count as another launch.
  setSessionCount(sessionCount() + 1);
  engine::Object::DontDestroyOnLoad(gameObject());
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // The test is whether the key exists, not what it holds, so the event is sent only while the
  // preferences lack it.
  if (!PlayerPrefs::HasKey("FirstSession")) {
    PlayerPrefs::SetInt("FirstSession", 1);
    LogEvent("first_open_custom", this);
  }
}

void CustomQualitySettings::Start() {
  if (duplicate_) return;
  engine::QualitySettings::SetGlobalTextureMipmapLimit(TextureMipLimitFor(engine::SystemInfo::systemMemorySize()));
  engine::QualitySettings::SetPixelLightCount(0);
  StartCoroutine(SessionReport());
}

void CustomQualitySettings::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the surviving instance.
  if (instance.get() == this) instance = nullptr;
}

// Each pass picks an event from reachability and internetOff, then waits for the connection to
// change. With a proven connection at the start, Online_Session is sent, its loss sets
// internetOff, and with no network left the second pass sends Started_Online_Went_Offline only if
// internetOff is false.
engine::Routine CustomQualitySettings::SessionReport() {
  co_await engine::WaitForSeconds(10.f);
  reports_ = 0;
  while (reports_ < 2) {
    ConnectionDetector* net = ConnectionDetector::Main.get();
    if (!net) {
      Debug::LogWarning("No connection detector: the session-connectivity report stops");
      co_return;
    }
    bool reachable = net->InternetReachable();
    if (reachable && !internetOff) {
      LogEvent("Online_Session", this);
      ++reports_;
      co_await net->WaitForDisconnection();
      internetOff = true;
    } else if (reachable && internetOff) {
      LogEvent("Started_Offline_Went_Online", this);
      ++reports_;
      co_await net->WaitForDisconnection();
      internetOff = false;
    } else if (!internetOff) {
      LogEvent("Offline_Session", this);
      ++reports_;
      internetOff = true;
      co_await net->WaitForConnection();
    } else {
      LogEvent("Started_Online_Went_Offline", this);
      ++reports_;
      co_await net->WaitForConnection();
      internetOff = false;
    }
  }
}

void CustomQualitySettings::StartIntersitialTimer() {
  int64_t seconds = 0;
  if (!FirebaseManager::Main || !FirebaseManager::Main->TryGetLong("InterstitalTimer", seconds)) {
    Debug::LogWarning("No interstitial gap from remote configuration; the gap timer ends at once");
    seconds = 0;
  }
  IsIntersitalAdTimerDeactive = false;
  IntersitalAdTimer = 0;
  // One timer: a new start replaces the running one.
  if (gapTimer_) StopCoroutine(gapTimer_);
  gapTimer_ = StartCoroutine(GapTimer(float(seconds)));
}

// A duration of zero or less skips the loop and raises the flag without waiting a frame. The
// counter is not reset here, so the caller must zero it before starting the routine.
engine::Routine CustomQualitySettings::GapTimer(float duration) {
  while (IntersitalAdTimer < duration) {
    co_await engine::NextFrame{};
    IntersitalAdTimer += engine::Time::deltaTime;
  }
  IsIntersitalAdTimerDeactive = true;
}

void CustomQualitySettings::UniqueEvent(const std::string& name) {
  LogEvent(name, this);
  // Split by whether an ad could be shown right now (online, SDK ready).
  bool canShowAd = ad_links::CanShowAd();
  LogEvent((canShowAd ? "online_" : "offline_") + name, this);
  uniqueEvent = false;
  if (uniqueWindow_) StopCoroutine(uniqueWindow_);
  uniqueWindow_ = StartCoroutine(UniqueEventWindow());
}

engine::Routine CustomQualitySettings::UniqueEventWindow() {
  co_await engine::WaitForSeconds(3.f);
  uniqueEvent = true;
}

// The three load steps of a preload, each logged as an analytics event.
struct PreloadEvents {
  AdCallback requested, loaded, failed;
};

static PreloadEvents PreloadLogging(engine::Ref<CustomQualitySettings> self, const std::string& format) {
  auto log = [self](std::string event) -> AdCallback {
    return [self, event] { LogEvent(event, self.get()); };
  };
  return {log(format + "_Requested"), log(format + "_Loaded"), log(format + "_Load_Failed")};
}

void CustomQualitySettings::LoadRewardedWithDelay() {
  PreloadEvents e = PreloadLogging(this, "Rewarded");
  if (!ad_links::LoadRewarded(e.requested, e.loaded, e.failed))
    Debug::LogWarning("No ads facade: the rewarded preload is not requested");
}

void CustomQualitySettings::LoadAppOpenWithDelay() {
  PreloadEvents e = PreloadLogging(this, "AppOpen");
  if (!ad_links::LoadAppOpen(e.requested, e.loaded, e.failed))
    Debug::LogWarning("No ads facade: the app-open preload is not requested");
}

void CustomQualitySettings::Reflect(engine::TypeBuilder<CustomQualitySettings>& t) {
  t.field<&CustomQualitySettings::internetOff>()
      .op<&CustomQualitySettings::StartIntersitialTimer>()
      .op<&CustomQualitySettings::UniqueEvent>()
      .op<&CustomQualitySettings::LoadRewardedWithDelay>()
      .op<&CustomQualitySettings::LoadAppOpenWithDelay>()
      // Counts the session before the loading screen logs its first events.
      .executionOrder(-900);
}

TL_REGISTER_TYPE(CustomQualitySettings)
