#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/core/WorldLocal.h"

// A crash: the save-me offer half a second after the fail arrives, and the
// glow that fades around a revived tram when it drives off again.
class LevelFail : public engine::Component {
 public:
  static inline engine::WorldRef<LevelFail> instance;

  engine::Ref<engine::GameObject> protection;  // the glow shell around the revived tram
  std::shared_ptr<engine::Material> protectionMat;
  float duration = 1.f;  // seconds of game time the glow takes to fade

  // The listener of "OnLevelFail".
  void OnTramHitCar();
  void SaveMePanel();
  void HideTXT();
  engine::Routine TramCollisionOff();
  engine::Routine CallTramHit();
  engine::Routine TramCollisionOn();
  engine::Routine HideSaveMeParticlesAfterWatchVideo();
  engine::Routine ProtectionColor();

  // Fails that became a save-me offer in this scene.
  int crashes() const { return crashes_; }

  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<LevelFail>& t);

 private:
  void StartTramCollisionOn();
  void StartCallTramHit();
  int crashes_ = 0;
  bool offerPending_ = false;
};
