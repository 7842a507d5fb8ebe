#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/anim/ParticleSystem.h"

// Plays its particle effect in cycles: `_playDuration` seconds of emission,
// `_pauseDuration` seconds of rest, `_repeatCycles` times (-1: for ever),
// each cycle waiting while play is not allowed.
class VFXController : public engine::Component {
 public:
  bool _destroyOnComplete = false;
  float _initialDelay = 0;   // seconds of game time
  float _playDuration = 1;   // seconds of game time
  float _pauseDuration = 1;  // seconds of game time
  int _repeatCycles = -1;
  engine::PersistentEvent<> _onVFXPlay;
  engine::PersistentEvent<> _onVFXPause;
  engine::Ref<engine::ParticleSystem> _ps;
  int _currentCycle = 0;
  bool _allowPlay = true;

  void PlayPermission(bool allow) { _allowPlay = allow; }

  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<VFXController>& t);

 private:
  engine::Routine Cycle();
};
