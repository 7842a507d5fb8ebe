#include "flow/LevelFail.h"

#include <algorithm>

#include "flow/GamePlay.h"
#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/camera/ImpulseListener.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"
#include "tram/TramPlayerManager.h"

using engine::Debug;
using platform::camera::ImpulseListener;

// Set in Start, so another component's Awake cannot count on finding it yet.
void LevelFail::Start() { instance = this; }
void LevelFail::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void LevelFail::OnTramHitCar() {
  GamePlay* flow = GamePlay::instance.get();
  // A fail that arrives after the level was won, left, or is already on
  // its save-me or fail panel opens nothing.
  if (offerPending_ || (flow && !flow->AcceptsCrash())) {
    Debug::LogWarning(std::string("Level fail in the ") + (flow ? GamePlay::PhaseName(flow->phase()) : "?") +
                      " phase; ignored");
    return;
  }
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->pauseBtn) ui->pauseBtn->SetInteractable(false);
  StartCoroutine(TramCollisionOff());
  offerPending_ = true;
  // The method is named by a string, which has to stay in step with the op name in Reflect.
  Invoke("SaveMePanel", 0.5f);
  if (flow) flow->TramSpawnDelay = false;
}

void LevelFail::SaveMePanel() {
  offerPending_ = false;
  GamePlay* flow = GamePlay::instance.get();
  if (flow && !flow->AcceptsCrash()) return;  // left during the half second
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->saveMePanel) ui->saveMePanel->SetActive(true);
  if (ui && ui->GamePanel) ui->GamePanel->SetActive(false);
  // Counted here and not at the hit, so fails that were ignored or left behind do not add to it.
  ++crashes_;
  if (flow) flow->SetPhase(GamePlay::Phase::SaveMe);
}

void LevelFail::HideTXT() {
  if (GamePlay::instance && GamePlay::instance->_showCollisionTxt) GamePlay::instance->_showCollisionTxt->SetActive(false);
}

engine::Routine LevelFail::TramCollisionOff() {
  co_await engine::WaitForSeconds(0.5f);
  // No more crash impulses shake the follow camera.
  engine::GameObject* cam = engine::GameObject::FindWithTag("FollowCamera");
  if (auto* ear = cam ? cam->GetComponent<ImpulseListener>() : nullptr) ear->SetEnabled(false);
}

engine::Routine LevelFail::CallTramHit() {
  co_await engine::WaitForSeconds(1.f);
  if (TramPlayerManager::Instance && TramPlayerManager::Instance->MainTramPlayer)
    TramPlayerManager::Instance->MainTramPlayer->SetActive(false);
  if (LevelManager::Instance && LevelManager::Instance->_currentLevel)
    LevelManager::Instance->_currentLevel->SetActive(false);
}

engine::Routine LevelFail::TramCollisionOn() {
  GamePlay* flow = GamePlay::instance.get();
  if (flow && flow->saveMeParticles) flow->saveMeParticles->Play();
  if (protection) protection->SetActive(true);
  if (protectionMat) {
    engine::Color c = protectionMat->GetColor("_TintColor");
    c.a = 4.f / 255.f;
    protectionMat->SetColor("_TintColor", c);
  }
  if (flow) flow->TramSpawnDelay = true;
  co_await engine::NextFrame{};
}

engine::Routine LevelFail::HideSaveMeParticlesAfterWatchVideo() {
  co_await engine::WaitForSeconds(1.f);
  if (GamePlay::instance && GamePlay::instance->saveMeParticles) GamePlay::instance->saveMeParticles->Stop();
  co_await ProtectionColor();
}

engine::Routine LevelFail::ProtectionColor() {
  engine::Color from = protectionMat ? protectionMat->GetColor("_TintColor") : engine::Color{};
  // The fade starts from a fixed alpha of 4/255, about 0.016, the same value TramCollisionOn sets,
  // and keeps the tint's other channels.
  from.a = 4.f / 255.f;
  engine::Color to = from;
  to.a = 0;
  float elapsed = 0;
  // With duration 1 and frames of 0.25 s, k takes 0, 0.25, 0.5 and 0.75, and the loop ends at 1
  // without drawing the last step; hiding the shell below removes what is left of the tint. A
  // duration of 0 skips the loop, so the division never sees it.
  while (elapsed < duration) {
    float k = std::clamp(elapsed / duration, 0.f, 1.f);
    if (protectionMat) protectionMat->SetColor("_TintColor", engine::Color::Lerp(from, to, k));
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame{};
  }
  if (protection) protection->SetActive(false);
  GamePlay* flow = GamePlay::instance.get();
  // Gives back the shake that TramCollisionOff took away.
  if (flow && flow->_FollowCamera && flow->_FollowCamera->activeInHierarchy())
    if (auto* ear = flow->_FollowCamera->GetComponent<ImpulseListener>()) ear->SetEnabled(true);
}

// Calling a routine method alone does not schedule it, so these wrappers hand it to StartCoroutine
// for callers that use the op names.
void LevelFail::StartTramCollisionOn() { StartCoroutine(TramCollisionOn()); }
void LevelFail::StartCallTramHit() { StartCoroutine(CallTramHit()); }

void LevelFail::Reflect(engine::TypeBuilder<LevelFail>& t) {
  t.field<&LevelFail::protection>()
      .field<&LevelFail::protectionMat>()
      .field<&LevelFail::duration>()
      .op<&LevelFail::OnTramHitCar>()
      .op<&LevelFail::SaveMePanel>()
      .op<&LevelFail::HideTXT>()
      // For scene data: the game's code starts neither.
      .op("TramCollisionOn", &LevelFail::StartTramCollisionOn)
      .op("CallTramHit", &LevelFail::StartCallTramHit);
}

TL_REGISTER_TYPE(LevelFail)
