#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

// A marker on dialogue sound objects in content; it has no behaviour.
class DialogueSfx : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<DialogueSfx>&) {}
};
