#include "world/VFXController.h"

void VFXController::Awake() { _ps = GetComponent<engine::ParticleSystem>(); }

void VFXController::Start() { StartCoroutine(Cycle()); }

engine::Routine VFXController::Cycle() {
  co_await engine::WaitForSeconds(_initialDelay);
  for (;;) {
    if (_repeatCycles != -1) {
      // Counted before the wait for permission. With `_repeatCycles` 2 the third pass ends the
      // routine, after the second rest; 0 ends it without playing.
      if (_currentCycle >= _repeatCycles) {
        if (_destroyOnComplete) engine::Object::Destroy(gameObject());
        co_return;
      }
      ++_currentCycle;
    }
    // Permission is read only here, so withdrawing it lets the emission under way run its full
    // time.
    co_await engine::WaitUntil([this] { return _allowPlay; });
    if (_ps) _ps->Play(true);
    _onVFXPlay.Invoke();
    co_await engine::WaitForSeconds(_playDuration);
    if (_ps) _ps->Stop(true);
    _onVFXPause.Invoke();
    co_await engine::WaitForSeconds(_pauseDuration);
  }
}

void VFXController::Reflect(engine::TypeBuilder<VFXController>& t) {
  t.field<&VFXController::_destroyOnComplete>()
      .field<&VFXController::_initialDelay>()
      .field<&VFXController::_playDuration>()
      .field<&VFXController::_pauseDuration>()
      .field<&VFXController::_repeatCycles>()
      .field<&VFXController::_onVFXPlay>()
      .field<&VFXController::_onVFXPause>()
      .field<&VFXController::_allowPlay>()
      .op<&VFXController::PlayPermission>();
}

TL_REGISTER_TYPE(VFXController)
