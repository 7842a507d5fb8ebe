#include "tram/ComfortSettingsPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/core/World.h"
#include "platform/engine/locale/Localization.h"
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
      // If several keys go down in one frame, the lowest code wins; the break keeps it to one key
      // per rebind.
      if (comfort::Bindable(key) && engine::Input::GetKeyDown(key)) {
        comfort::TakeKeyForRebind(key);
        break;
      }
    }
  }
  // Catches a change made outside ToggleLargeUi, which applies the scale itself.
  if (comfort::LargeUi() != scaledLarge_) ApplyUiScale();
  Refresh();
}

void ComfortSettingsPanel::ToggleCameraShake() {
  comfort::SetCameraShake(!comfort::CameraShakeOn());
  Refresh();
}

void ComfortSettingsPanel::ToggleLargeUi() {
  // Stored first, because ApplyUiScale reads the setting back.
  comfort::SetLargeUi(!comfort::LargeUi());
  ApplyUiScale();
  Refresh();
}

// This only opens the rebind, replacing a pause rebind still waiting; the key arrives later,
// through Update or the window's key events.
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

namespace {
// A key with a name of its own in the catalog ("key.space") shows it; a
// letter or digit shows as it is printed on the key.
void ShowKey(engine::Text& t, engine::KeyCode key) {
  std::string id(engine::KeyCodeName(key));
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  id = "key." + id;
  if (engine::Localization::Get().Find(id)) {
    if (t.messageId != id) t.SetMessage(id);
  } else if (const std::string label = comfort::KeyLabel(key); t.text != label || !t.messageId.empty()) {
    t.SetText(label);
  }
}

void ShowMessage(engine::Text& t, const char* id) {
  if (t.messageId != id) t.SetMessage(id);
}
}  // namespace

void ComfortSettingsPanel::Refresh() {
  if (shakeValue) ShowMessage(*shakeValue, comfort::CameraShakeOn() ? "common.on" : "common.off");
  if (largeUiValue) ShowMessage(*largeUiValue, comfort::LargeUi() ? "common.on" : "common.off");
  const std::pair<engine::Ref<engine::Text>*, Binding> keys[] = {{&driveKeyValue, Binding::Drive},
                                                                  {&pauseKeyValue, Binding::Pause}};
  for (auto [text, binding] : keys) {
    if (!*text) continue;
    if (comfort::RebindPending(binding))
      ShowMessage(**text, "settings.press_key");
    else
      ShowKey(**text, comfort::BoundKey(binding));
  }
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
