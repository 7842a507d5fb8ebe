/*
 * Runs the shield and magnet power-ups from the button press to the used button. A press logs two
 * click events and asks the ads manager for a rewarded advertisement. Its reward callback calls
 * ShieldOn or MagnetOn, which act on the TramColliderRef of the player tram and then mark the
 * button as used. ShieldStateUnselect gives the shield button back its unselected, pressable look.
 */
#include <string>

#include "ads/FallbackAdsManager.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "world/VfxManager.h"

// The shield and magnet buttons of the in-game panel: each asks for a
// rewarded advertisement, and the reward switches the power-up on.

namespace {

void Log(const std::string& name, const engine::Object* sender) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, sender);
}

// For level 7 and "shield" this gives "level_7_shield_RVD_click".
std::string LevelClick(const char* powerUp) {
  int shown = LevelManager::PlayingLevelNo();
  return "level_" + std::to_string(shown) + "_" + powerUp + "_RVD_click";
}

engine::GameObject* Tram() {
  auto* m = TramPlayerManager::Instance.get();
  return m ? m->MainTramPlayer.get() : nullptr;
}

// A rewarded advertisement for `powerUp` ("shield", "magnet"), logging each
// of its callbacks; `grant` runs only when the reward is granted.
void AskForPowerUp(UiManager* ui, const char* powerUp, void (UiManager::*grant)()) {
  std::string gameplay = std::string("gameplay_") + powerUp + "_RVD";
  Log(LevelClick(powerUp), ui);
  Log(gameplay + "_click", ui);
  auto* ads = FallbackAdsManager::Instance.get();
  if (!ads) {
    engine::Debug::LogWarning(std::string("No ads manager: the ") + powerUp + " cannot be unlocked");
    return;
  }
  // The callbacks can run after this function has returned, so the reward goes through a Ref that
  // is checked before the call, and the others capture only the event name.
  engine::Ref<UiManager> self = ui;
  ads->ShowRewarded(
      -1, true, [gameplay] { Log(gameplay + "_Showed", nullptr); }, [gameplay] { Log(gameplay + "_Closed", nullptr); },
      [gameplay] { Log(gameplay + "_Failed", nullptr); },
      [self, grant, gameplay] {
        // If the manager is gone the grant is skipped, but the event is still logged.
        if (auto* u = self.get()) (u->*grant)();
        Log(gameplay + "_Received", nullptr);
      });
}

void ShowUsed(engine::Image* face, const std::shared_ptr<engine::Sprite>& sprite, engine::GameObject* adIcon,
              engine::Button* button, bool used) {
  if (face) face->SetSprite(sprite);
  if (adIcon) adIcon->SetActive(!used);
  if (button) button->SetInteractable(!used);
}

}  // namespace

void UiManager::SheildOnByAD() { AskForPowerUp(this, "shield", &UiManager::ShieldOn); }

void UiManager::MagnetOnByAd() { AskForPowerUp(this, "magnet", &UiManager::MagnetOn); }

void UiManager::ShieldOn() {
  engine::GameObject* tram = Tram();
  // Leaving before ShowUsed keeps the button pressable when there is no tram to shield.
  if (!tram) return;
  if (auto* colliders = tram->GetComponentInChildren<TramColliderRef>(true)) colliders->CollisionOff();
  if (auto* vfx = VfxManager::instance.get()) vfx->ProShieldVfx(tram->transform());
  ShowUsed(SheildButtonImg.get(), _selectedImg, SheildAdIcon.get(), SheildButton.get(), true);
}

void UiManager::MagnetOn() {
  engine::GameObject* tram = Tram();
  if (!tram) {
    engine::Debug::LogWarning("MagnetOn: there is no player tram");
    return;
  }
  if (auto* colliders = tram->GetComponentInChildren<TramColliderRef>(true)) colliders->MagneticFeildOn();
  ShowUsed(MagnetButtonImg.get(), _selectedImg, MagnetAdIcon.get(), MagnetButton.get(), true);
}

// Changes the button only; the collisions that ShieldOn turned off are not touched here.
void UiManager::ShieldStateUnselect() {
  ShowUsed(SheildButtonImg.get(), _unselectedImg, SheildAdIcon.get(), SheildButton.get(), false);
}
