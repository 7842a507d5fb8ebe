#include "flow/ChanceGamePlay.h"

#include "flow/GamePlay.h"
#include "platform/engine/core/Debug.h"

void ChanceGamePlay::LevelFailedCheck() {
  if (!GamePlay::instance) return engine::Debug::LogWarning("Save-me countdown ended with no game flow in the scene");
  GamePlay::instance->SaveCircleOnAnim();
}

void ChanceGamePlay::Reflect(engine::TypeBuilder<ChanceGamePlay>& t) {
  t.op<&ChanceGamePlay::LevelFailedCheck>();
}

TL_REGISTER_TYPE(ChanceGamePlay)
