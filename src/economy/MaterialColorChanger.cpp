#include "economy/MaterialColorChanger.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/core/Debug.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"

void MaterialColorChanger::Awake() { instance = this; }
void MaterialColorChanger::Start() { UpdateColors(); }
void MaterialColorChanger::OnDestroy() {
  // If a newer object has already taken over the instance, destroying this one must not clear it.
  if (instance.get() == this) instance = nullptr;
}

void MaterialColorChanger::SetColorCombo(int comboIndex) {
  // An empty list would give clamp an upper bound of -1, below its lower one.
  if (colorCombos.empty()) return;
  // With three themes, 7 becomes 2 and -1 becomes 0.
  currentCombo = std::clamp(comboIndex, 0, int(colorCombos.size()) - 1);
  UpdateColors();
}

// The ends stop the steps: there is no wrapping round.
void MaterialColorChanger::PreviousColorCombo() { SetColorCombo(currentCombo - 1); }
void MaterialColorChanger::NextColorCombo() { SetColorCombo(currentCombo + 1); }

void MaterialColorChanger::UpdateColors() {
  if (currentCombo < 0 || currentCombo >= int(colorCombos.size())) {
    engine::Debug::LogWarning("No colour theme " + std::to_string(currentCombo));
    return;
  }
  const ColorCombo& theme = colorCombos[size_t(currentCombo)];
  for (auto& m : materials)
    if (m) m->SetColor("_RimColor", theme.darkColor);
  for (auto& m : skyMats)
    if (m) m->SetColor("_Tint", theme.lightColor);
  for (auto& l : lights)
    if (l) l->color = theme.lightColor;
  engine::RenderSettings::fogColor = theme.lightColor;
  if (auto* cam = engine::Camera::main()) cam->backgroundColor = theme.lightColor;
  if (engine::Text* caption = themeCaption.get(); caption && !theme.messageId.empty()) {
    caption->SetMessage(theme.messageId);
  } else if (caption && !theme.name.empty()) {
    std::string upper = theme.name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    caption->SetText(upper);
  }
}

void MaterialColorChanger::Reflect(engine::TypeBuilder<MaterialColorChanger>& t) {
  t.field<&MaterialColorChanger::colorCombos>()
      .field<&MaterialColorChanger::currentCombo>()
      .field<&MaterialColorChanger::materials>()
      .field<&MaterialColorChanger::skyMats>()
      .field<&MaterialColorChanger::lights>()
      .field<&MaterialColorChanger::testColorCombo>()
      .field<&MaterialColorChanger::themeCaption>()
      .op<&MaterialColorChanger::SetColorCombo>()
      .op<&MaterialColorChanger::PreviousColorCombo>()
      .op<&MaterialColorChanger::NextColorCombo>()
      .op<&MaterialColorChanger::UpdateColors>();
}

TL_REGISTER_TYPE(MaterialColorChanger)
