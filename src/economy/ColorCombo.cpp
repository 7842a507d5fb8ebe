#include "economy/ColorCombo.h"

void ColorCombo::Reflect(engine::TypeBuilder<ColorCombo>& t) {
  t.field<&ColorCombo::lightColor>().field<&ColorCombo::darkColor>()
      .field<&ColorCombo::name>()
      .field<&ColorCombo::messageId>();
}
