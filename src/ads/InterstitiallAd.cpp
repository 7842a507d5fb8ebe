/*
 * Defines the settings that steer the shared owner code for interstitials and registers the
 * component's fields and operations.
 */
#include "ads/InterstitiallAd.h"

#include "ads/SolarEngineManager.h"

namespace Vantoro::AdMob {

// Positional, in the member order of FullScreenFormatInfo. The function at the end receives each
// paid event together with its ad.
const FullScreenFormatInfo InterstitiallAd::kInfo{
    "Interstitial", TEST_AD_ID, false, false, false, false, false,
    &AdManager::InterstitialAdActive, &AdManager::InterstitialAdEvents, &Corvane::MMP::SolarEngineManager::trackAdmobAdInterstitialImpression};

void InterstitiallAd::Reflect(engine::TypeBuilder<InterstitiallAd>& t) {
  t.field("_interstitialAdUnits", &InterstitiallAd::_units)
      .field<&InterstitiallAd::_loadTimeoutSeconds>()
      .op("LoadInterstitialAdAuto", &InterstitiallAd::LoadInterstitialAdAuto)
      .op("LoadInterstitialAdAtIndex", &InterstitiallAd::LoadInterstitialAdAtIndex);
}

}  // namespace Vantoro::AdMob
