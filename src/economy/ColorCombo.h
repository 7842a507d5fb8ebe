#pragma once
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

// One colour theme of the town: the light colour fills the sky, the lights,
// the fog and the background; the dark one rims the scene's materials.
struct ColorCombo {
  engine::Color lightColor = engine::Color::white();
  engine::Color darkColor = engine::Color::black();
  std::string name;       // what the theme row calls it, in English
  std::string messageId;  // the catalog's words for it; empty: the name in upper case
  static void Reflect(engine::TypeBuilder<ColorCombo>& t);
};
