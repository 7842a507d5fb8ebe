#include "tram/ComfortSettingsPanel.h"

#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "tram/ComfortPrefs.h"

using comfort::Binding;

void ComfortSettingsPanel::Start() {
  ApplyUiScale();
  Refresh();
}

void ComfortSettingsPanel::OnDisable() {
  // A rebind left waiting must not eat a key after the panel has gone.
  comfort::CancelRebind();
}

void ComfortSettingsPanel::Update() {
  if (comfort::RebindPending(Binding::Drive) || comfort::RebindPending(Binding::Pause)) {
    // Keys that reach the game's input (a script, a controller) end the
    // rebind here; the window's own key events hand theirs over first.
    for (int i = 1; i < engine::kKeyCodeCount; ++i) {
      const auto key = engine::KeyCode(i);
      if (comfort::Bindable(key) && engine::Input::GetKeyDown(key)) {
        comfort::TakeKeyForRebind(key);
        break;
      }
    }
  }
  if (comfort::LargeUi() != scaledLarge_) ApplyUiScale();
  Refresh();
}

void ComfortSettingsPanel::ToggleCameraShake() {
  comfort::SetCameraShake(!comfort::CameraShakeOn());
  Refresh();
}

void ComfortSettingsPanel::ToggleLargeUi() {
  comfort::SetLargeUi(!comfort::LargeUi());
  ApplyUiScale();
  Refresh();
}

void ComfortSettingsPanel::RebindDriveKey() {
  comfort::BeginRebind(Binding::Drive);
  Refresh();
}

void ComfortSettingsPanel::RebindPauseKey() {
  comfort::BeginRebind(Binding::Pause);
  Refresh();
}

void ComfortSettingsPanel::ApplyUiScale() {
  scaledLarge_ = comfort::LargeUi();
  const float scale = scaledLarge_ ? comfort::kLargeUiScale : 1.f;
  for (engine::CanvasScaler* s : engine::FindObjectsOfType<engine::CanvasScaler>(true)) s->userScale = scale;
}

void ComfortSettingsPanel::Refresh() {
  auto set = [](engine::Ref<engine::Text>& t, const std::string& s) {
    if (t && t->text != s) t->text = s;
  };
  set(shakeValue, comfort::CameraShakeOn() ? "ON" : "OFF");
  set(largeUiValue, comfort::LargeUi() ? "ON" : "OFF");
  set(driveKeyValue, comfort::RebindPending(Binding::Drive) ? "PRESS A KEY"
                                                            : comfort::KeyLabel(comfort::BoundKey(Binding::Drive)));
  set(pauseKeyValue, comfort::RebindPending(Binding::Pause) ? "PRESS A KEY"
                                                            : comfort::KeyLabel(comfort::BoundKey(Binding::Pause)));
}

void ComfortSettingsPanel::Reflect(engine::TypeBuilder<ComfortSettingsPanel>& t) {
  t.field<&ComfortSettingsPanel::shakeValue>()
      .field<&ComfortSettingsPanel::largeUiValue>()
      .field<&ComfortSettingsPanel::driveKeyValue>()
      .field<&ComfortSettingsPanel::pauseKeyValue>()
      .op<&ComfortSettingsPanel::ToggleCameraShake>()
      .op<&ComfortSettingsPanel::ToggleLargeUi>()
      .op<&ComfortSettingsPanel::RebindDriveKey>()
      .op<&ComfortSettingsPanel::RebindPauseKey>();
}

TL_REGISTER_TYPE(ComfortSettingsPanel)
