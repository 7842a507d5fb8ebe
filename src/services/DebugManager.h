#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/PointerEvents.h"

namespace Vantoro::DebugConsole {

// Decides whether the log is on and opens the in-game log console after a
// long press on its UI element (in every build).
class DebugManager : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  std::shared_ptr<engine::Prefab> _inGameDebugConsole;
  float _holdDuration = 3.f;
  bool _testMode = false;
  bool _isPressed = false;
  bool _isDebugging = false;
  float _pressDuration = 0.f;

  void Awake() override;
  void Update() override;
  void BeginDebugging();
  void OnPointerDown(const engine::PointerEventData&) override;
  void OnPointerUp(const engine::PointerEventData&) override;

  static void Reflect(engine::TypeBuilder<DebugManager>& t);
};

}  // namespace Vantoro::DebugConsole
