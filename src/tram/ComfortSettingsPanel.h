#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Text.h"

// The comfort rows of the settings panel: camera shake on/off, the larger
// UI, and the drive and pause keys (press the key's button, then the new
// key; Esc keeps the drive key as it was). Each row's value label shows the
// stored setting. Sits on an object that is always on, so the larger UI is
// applied to every canvas of the scene from its first frame.
class ComfortSettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> shakeValue;
  engine::Ref<engine::Text> largeUiValue;
  engine::Ref<engine::Text> driveKeyValue;
  engine::Ref<engine::Text> pauseKeyValue;

  void ToggleCameraShake();
  void ToggleLargeUi();
  void RebindDriveKey();
  void RebindPauseKey();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<ComfortSettingsPanel>& t);

 private:
  void Refresh();
  void ApplyUiScale();
  bool scaledLarge_ = false;
};
