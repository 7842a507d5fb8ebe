#include "ads/AdRetry.h"

#include "ads/AdManager.h"

namespace Vantoro::AdMob::ad_retry {
namespace {
// A routine may be the one asking (the no-connection callback of a retry),
// so it is stopped from the next frame.
void StopLater(engine::Coroutine c) {
  if (!c) return;
  MainThreadHop([c] {
    if (AdManager::Main) AdManager::Main->StopReloading(c);
  });
}
}  // namespace

void BackOff(int& failures, engine::Coroutine& pending, AdCallback reload, AdCallback offline) {
  if (!AdManager::Main) return;
  float delay = BackOffDelay(++failures);
  if (pending) AdManager::Main->StopReloading(pending);
  pending = AdManager::Main->ReloadAd(delay, std::move(reload), std::move(offline));
}

void Reset(int& failures, engine::Coroutine& pending) {
  failures = 0;
  StopLater(pending);
  pending = {};
}

}  // namespace Vantoro::AdMob::ad_retry
