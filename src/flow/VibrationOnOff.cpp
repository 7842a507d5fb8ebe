#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"

void UiManager::VibrationOnOff(bool On) {
  for (auto& img : vibrationOn)
    if (img) img->SetEnabled(On);
  for (auto& img : vibrationOff)
    if (img) img->SetEnabled(!On);
  engine::PlayerPrefs::SetInt("VibrateCheck", On ? 1 : 0);
  // Only the player's own choice is logged, not the look restored at start.
  if (SettingsPanel && SettingsPanel->activeInHierarchy()) {
    if (auto& fb = Vantoro::Firebase::FirebaseManager::Main)
      fb->LogEvent(On ? "setting_vibration_on" : "setting_vibration_off", this);
  }
}
