#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"

// Marks the object that carries the button-click source; like the music
// object, one lives for the whole process.
class ClickSound : public engine::Component {
 public:
  static inline engine::WorldRef<ClickSound> buttonClickSound;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<ClickSound>& t);
};
