#include "services/DebugManager.h"

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"

namespace Vantoro::DebugConsole {

void DebugManager::Awake() {
  if (_testMode || !engine::Application::isDevelopmentBuild())
    engine::Debug::SetEnabled(false);
  else
    BeginDebugging();
}

void DebugManager::BeginDebugging() {
  if (_inGameDebugConsole) engine::Instantiate(_inGameDebugConsole);
  engine::Debug::SetEnabled(true);
  _isDebugging = true;
}

void DebugManager::OnPointerDown(const engine::PointerEventData&) {
  _isPressed = true;
  _pressDuration = 0;
}

void DebugManager::OnPointerUp(const engine::PointerEventData&) {
  _isPressed = false;
  _pressDuration = 0;
}

void DebugManager::Update() {
  if (!_isPressed) return;
  // Unscaled time keeps the press counting while game time is slowed or stopped.
  _pressDuration += engine::Time::unscaledDeltaTime;
  if (!_isDebugging && _pressDuration >= _holdDuration) BeginDebugging();
}

void DebugManager::Reflect(engine::TypeBuilder<DebugManager>& t) {
  t.field<&DebugManager::_inGameDebugConsole>()
      .field<&DebugManager::_holdDuration>()
      .field<&DebugManager::_testMode>()
      .op<&DebugManager::BeginDebugging>();
}


TL_REGISTER_TYPE(DebugManager)

}  // namespace Vantoro::DebugConsole
