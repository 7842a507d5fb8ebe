#include <string>

#include "ads/FallbackAdsManager.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/FirebaseManager.h"
#include "services/SoundManager.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"

// The shield and magnet buttons. The shield's bubble effect comes with the
// level's effects; until then the shield is the tram's side colliders off
// for its five seconds.

namespace {
void Log(const std::string& name, const engine::Object* sender) {
  if (auto& fb = Vantoro::Firebase::FirebaseManager::Main) fb->LogEvent(name, sender);
}

TramColliderRef* PlayerColliders() {
  auto* tpm = TramPlayerManager::Instance.get();
  if (!tpm || !tpm->MainTramPlayer) return nullptr;
  return tpm->MainTramPlayer->GetComponentInChildren<TramColliderRef>(true);
}

void AskForPowerUp(UiManager* ui, const std::string& kind, void (UiManager::*grant)()) {
  int shown = LevelManager::PlayingLevelNo();
  Log("level_" + std::to_string(shown) + "_" + kind + "_RVD_click", ui);
  const std::string p = "gameplay_" + kind + "_RVD_";
  Log(p + "click", ui);
  if (!FallbackAdsManager::Instance) return;
  engine::Ref<UiManager> self = ui;
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, [self, p] { Log(p + "Showed", self.get()); }, [self, p] { Log(p + "Closed", self.get()); },
      [self, p] { Log(p + "Failed", self.get()); },
      [self, p, grant] {
        if (!self) return;
        (self.get()->*grant)();
        Log(p + "Received", self.get());
      });
}

engine::Routine ShieldTime(engine::Ref<UiManager> ui) {
  co_await engine::WaitForSeconds(5.f);
  if (auto* c = PlayerColliders()) c->CollisionON();
  if (ui && ui->SheildAdIcon && !ui->SheildAdIcon->activeSelf()) ui->ShieldStateUnselect();
}

void ShowUsed(engine::Image* face, engine::GameObject* badge, engine::Button* button,
              const std::shared_ptr<engine::Sprite>& sprite) {
  if (face) face->SetSprite(sprite);
  if (badge) badge->SetActive(false);
  if (button) button->SetInteractable(false);
}
}  // namespace

void UiManager::SheildOnByAD() { AskForPowerUp(this, "shield", &UiManager::ShieldOn); }

void UiManager::MagnetOnByAd() { AskForPowerUp(this, "magnet", &UiManager::MagnetOn); }

void UiManager::ShieldOn() {
  auto* colliders = PlayerColliders();
  if (!colliders) return;
  colliders->CollisionOff();
  if (auto* sm = SoundManager::instance.get()) sm->PlaySound(SoundManager::kShield);
  StartCoroutine(ShieldTime(this));
  ShowUsed(SheildButtonImg.get(), SheildAdIcon.get(), SheildButton.get(), _selectedImg);
}

void UiManager::MagnetOn() {
  if (auto* colliders = PlayerColliders()) colliders->MagneticFeildOn();
  ShowUsed(MagnetButtonImg.get(), MagnetAdIcon.get(), MagnetButton.get(), _selectedImg);
}

void UiManager::ShieldStateUnselect() {
  if (SheildButtonImg) SheildButtonImg->SetSprite(_unselectedImg);
  if (SheildAdIcon) SheildAdIcon->SetActive(true);
  if (SheildButton) SheildButton->SetInteractable(true);
}
