#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// A marker on dialogue sound objects in content; it has no behaviour.
class DialogueSfx : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<DialogueSfx>&) {}
};
