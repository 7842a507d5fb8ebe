#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

// One colour theme of the town: the light colour fills the sky, the lights,
// the fog and the background; the dark one rims the scene's materials.
struct ColorCombo {
  engine::Color lightColor = engine::Color::white();
  engine::Color darkColor = engine::Color::black();
  static void Reflect(engine::TypeBuilder<ColorCombo>& t);
};
