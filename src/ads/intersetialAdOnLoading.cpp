#include "ads/intersetialAdOnLoading.h"

#include "ads/FallbackAdsManager.h"

void intersetialAdOnLoading::show_intersetial() {
  auto* m = FallbackAdsManager::Instance.get();
  if (!m) return;
  m->ShowInterstitial_aftr_loading(0, false, m->onAdOpenn, m->onAdClosee, m->onViewFaill);
  if (m->Ads_loading_screen) m->Ads_loading_screen->SetActive(false);
}

void intersetialAdOnLoading::Reflect(engine::TypeBuilder<intersetialAdOnLoading>& t) {
  t.op<&intersetialAdOnLoading::show_intersetial>();
}

TL_REGISTER_TYPE(intersetialAdOnLoading)
