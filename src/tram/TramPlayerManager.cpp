#include "tram/TramPlayerManager.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/spline/TrackFollower.h"
#include "services/LevelLinks.h"
#include "tram/CameraFollow.h"

int TramPlayerManager::BuyTramIndex() const { return engine::PlayerPrefs::GetInt("TramIndex", 0); }
void TramPlayerManager::SetBuyTramIndex(int index) { engine::PlayerPrefs::SetInt("TramIndex", index); }

void TramPlayerManager::Awake() { Instance = this; }
void TramPlayerManager::Start() { InitTram(); }
void TramPlayerManager::OnDestroy() {
  // Clears the shared reference only if it still points here, so a newer manager is not
  // unregistered by an older one's destruction.
  if (Instance.get() == this) Instance = nullptr;
}

void TramPlayerManager::InitTram() {
  // A repeated call reactivates the existing tram instead of spawning a second one.
  if (MainTramPlayer) {
    MainTramPlayer->SetActive(true);
    return;
  }
  if (Trams.empty()) {
    engine::Debug::LogWarning("TramPlayerManager has no tram templates");
    return;
  }
  int index = BuyTramIndex();
  // With five trams, a saved 7 or -1 becomes 0. The saved value itself is left as it is.
  if (index < 0 || index >= int(Trams.size())) {
    // A saved index the content no longer has: play the first tram rather than none.
    engine::Debug::LogWarning("Saved tram index " + std::to_string(index) + " is out of range; using tram 0");
    index = 0;
  }
  // MainTramPlayer must be set before the next calls, since GetSpline reads it to find the
  // follower.
  MainTramPlayer = engine::Instantiate(Trams[size_t(index)], transform()->position(), transform()->rotation());
  if (!MainTramPlayer) return;
  GetSpline();
  if (CameraFollow::instance) CameraFollow::instance->AssignPlayer();
}

void TramPlayerManager::GetSpline() {
  auto track = level_links::LevelTrack();
  if (!track) {
    engine::Debug::LogWarning("No level track to put the tram on");
    return;
  }
  _tramSpline = track;
  if (MainTramPlayer)
    if (auto* follower = MainTramPlayer->GetComponent<platform::spline::TrackFollower>())
      follower->SetSpline(_tramSpline.get(), true);
  engine::RenderSettings::fog = true;
}

void TramPlayerManager::Reflect(engine::TypeBuilder<TramPlayerManager>& t) {
  t.field<&TramPlayerManager::Trams>()
      .op<&TramPlayerManager::InitTram>()
      .op<&TramPlayerManager::GetSpline>()
      .executionOrder(-100);
}

TL_REGISTER_TYPE(TramPlayerManager)
