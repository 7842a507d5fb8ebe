#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/AdCallbacks.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace Vantoro::AdMob {

// One configured ad unit of a full-screen format, with at most one loaded ad
// of the SDK type `SdkAd`. The owner of the format drives it (FullScreenAdOwner).
template <class SdkAd>
struct FullScreenAdUnit {
  std::string AdUnitID;
  bool ExcludeFromAutoplay = false;  // skipped by rotation; still loadable by index

  AdCallback _onAdRequested, _onLoadSuccess, _onLoadFail;
  std::shared_ptr<SdkAd> _ad;
  engine::Coroutine _adReloadRoutine;
  int _adRequestsSent = 0;
  bool _reloadOnLoadFail = false;
  bool _reloadAfterCompletion = false;

  // The callbacks of the show under way.
  AdCallback onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted;
  // A request is out and its answer not yet in; a unit never has two out.
  bool loading = false;
  bool onScreen = false;
  // Tells a late answer, or an event of a replaced ad, from the current one.
  uint64_t requestId = 0;
  uint64_t adSerial = 0;
  engine::Coroutine loadTimeout;

  bool IsAdAvailable() const { return _ad && _ad->CanShowAd(); }

  static void Reflect(engine::TypeBuilder<FullScreenAdUnit>& t) {
    t.field("AdUnitID", &FullScreenAdUnit::AdUnitID).field("ExcludeFromAutoplay", &FullScreenAdUnit::ExcludeFromAutoplay);
  }
};

}  // namespace Vantoro::AdMob
