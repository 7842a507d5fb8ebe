#pragma once
#include <memory>
#include <vector>

#include "economy/ColorCombo.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"

// Recolours the environment from a list of colour themes: the "_RimColor" of
// scene materials, the "_Tint" of sky materials, the lights, the fog and the
// main camera's background.
class MaterialColorChanger : public engine::Component {
 public:
  static inline engine::WorldRef<MaterialColorChanger> instance;

  std::vector<ColorCombo> colorCombos;
  int currentCombo = 0;
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::vector<std::shared_ptr<engine::Material>> skyMats;
  std::vector<engine::Ref<engine::Light>> lights;
  // A preview theme for authoring; the running game never applies it.
  ColorCombo testColorCombo;
  // Shows the current theme's name in the player's language, when set.
  engine::Ref<engine::Text> themeCaption;

  void SetColorCombo(int comboIndex);
  void PreviousColorCombo();
  void NextColorCombo();
  void UpdateColors();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<MaterialColorChanger>& t);
};
