#include "ads/AppOpenAdOnLoading.h"

#include "ads/FallbackAdsManager.h"

void AppOpenAdOnLoading::show_AppOPEn() {
  auto* m = FallbackAdsManager::Instance.get();
  if (!m) return;
  m->show_AppOpen_in_loading();
  if (m->Ads_loading_screen_appOpen) m->Ads_loading_screen_appOpen->SetActive(false);
}

void AppOpenAdOnLoading::Reflect(engine::TypeBuilder<AppOpenAdOnLoading>& t) {
  t.op<&AppOpenAdOnLoading::show_AppOPEn>();
}

TL_REGISTER_TYPE(AppOpenAdOnLoading)
