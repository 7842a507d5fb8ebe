#include "economy/ColorCombo.h"

void ColorCombo::Reflect(engine::TypeBuilder<ColorCombo>& t) {
  t.field("lightColor", &ColorCombo::lightColor).field("darkColor", &ColorCombo::darkColor);
}
