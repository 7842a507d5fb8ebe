#include "ads/FallbackAdsManager.h"
#include "flow/UiManager.h"
#include "services/FirebaseManager.h"

using Vantoro::Firebase::FirebaseManager;

namespace {
void Log(const char* name, const engine::Object* sender) {
  if (auto& fb = FirebaseManager::Main) fb->LogEvent(name, sender);
}
}  // namespace

void UiManager::SettingsBackBtn() {
  Log("setting_back", this);
  // The switch may be unreadable (remote configuration not set up, or its
  // service unavailable): then no interstitial, as its default says.
  bool showAd = false;
  if (auto& fb = FirebaseManager::Main) {
    if (!fb->TryGetBool("SettingBackAd", showAd)) showAd = false;
  }
  if (!showAd) return;
  if (!FallbackAdsManager::Instance) return;
  engine::Ref<UiManager> self = this;
  FallbackAdsManager::Instance->ShowInterstitial(
      0, true, [self] { Log("Settings_Back_MainMenuInterstitial_Showed", self.get()); }, nullptr,
      [self] { Log("Settings_Back_MainMenuInterstitial_Closed", self.get()); },
      [self] { Log("Settings_Back_MainMenuInterstitial_Failed", self.get()); });
}
