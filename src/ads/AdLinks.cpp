#include "services/AdLinks.h"

#include "ads/AdManager.h"

namespace ad_links {

using Vantoro::AdMob::AdManager;

bool CanShowAd() {
  AdManager* ads = AdManager::Main.get();
  return ads && ads->CanShowAd();
}

bool LoadRewarded(Callback requested, Callback loaded, Callback failed) {
  AdManager* ads = AdManager::Main.get();
  if (!ads) return false;
  ads->LoadRewardedAd(-1, std::move(requested), std::move(loaded), std::move(failed));
  return true;
}

bool LoadAppOpen(Callback requested, Callback loaded, Callback failed) {
  AdManager* ads = AdManager::Main.get();
  if (!ads) return false;
  ads->LoadAppOpenAd(-1, true, std::move(requested), std::move(loaded), std::move(failed));
  return true;
}

}  // namespace ad_links
