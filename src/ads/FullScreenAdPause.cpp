#include "ads/FullScreenAdPause.h"

#include "ads/AdManager.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/audio/AudioListener.h"
#include "services/TimeScaleOwner.h"

namespace Vantoro::AdMob {

void FullScreenAdPause::Start() {
  AdManager* m = AdManager::Main.get();
  if (!m) return engine::Debug::LogWarning("No ads facade: the game is not paused behind full-screen ads");
  engine::Ref<FullScreenAdPause> self(this);
  auto opened = [self] {
    if (self) self->Opened();
  };
  auto ended = [self] {
    if (self) self->Ended();
  };
  for (AdEvents* e : {&m->InterstitialAdEvents, &m->RewardedAdEvents, &m->RewardedInterstitialAdEvents,
                      &m->AppOpenAdEvents}) {
    // The list pointer is kept beside the id, since OnDestroy must remove each listener from its
    // own list.
    listeners_.push_back({&e->OnAdOpen, e->OnAdOpen.AddListener(opened)});
    listeners_.push_back({&e->OnAdClose, e->OnAdClose.AddListener(ended)});
    listeners_.push_back({&e->OnAdViewFail, e->OnAdViewFail.AddListener(ended)});
  }
}

void FullScreenAdPause::OnDestroy() {
  // The lists are members of the facade, so the stored pointers are used only while it exists.
  if (AdManager::Main)
    for (auto& [list, id] : listeners_) static_cast<engine::PersistentEvent<>*>(list)->RemoveListener(id);
  listeners_.clear();
  if (depth_ > 0) Restore();
}

void FullScreenAdPause::Opened() {
  if (depth_++ > 0) return;
  savedAudioPause_ = engine::AudioListener::pause();
  TimeScaleOwner::Request(TimeScaleRequester::FullScreenAd, 0);
  engine::AudioListener::SetPause(true);
  lostFor_ = 0;
}

void FullScreenAdPause::Ended() {
  // A failed show that never opened paused nothing.
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  Restore();
}

void FullScreenAdPause::Restore() {
  depth_ = 0;
  TimeScaleOwner::Release(TimeScaleRequester::FullScreenAd);
  if (engine::AudioListener::pause()) engine::AudioListener::SetPause(savedAudioPause_);
}

void FullScreenAdPause::Update() {
  if (depth_ == 0) return;
  if (platform::ads::AdOverlayHost::IsShowing()) {
    lostFor_ = 0;
    return;
  }
  // Unscaled time is needed here because scaled time stands still at scale 0.
  lostFor_ += engine::Time::unscaledDeltaTime;
  if (lostFor_ < _lostAdSeconds) return;
  engine::Debug::LogWarning("A full-screen ad went away without closing; the game resumes");
  // A flag left on would make UnitShow refuse later shows of that format.
  if (AdManager* m = AdManager::Main.get())
    m->RewardedAdActive = m->InterstitialAdActive = m->RewardedInterstitialAdActive = false;
  Restore();
}

void FullScreenAdPause::Reflect(engine::TypeBuilder<FullScreenAdPause>& t) {
  t.field<&FullScreenAdPause::_lostAdSeconds>();
}


TL_REGISTER_TYPE(FullScreenAdPause)

}  // namespace Vantoro::AdMob
