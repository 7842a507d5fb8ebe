#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Sits on the save-me panel: its countdown's end event gives up the revive.
class ChanceGamePlay : public engine::Component {
 public:
  void LevelFailedCheck();
  static void Reflect(engine::TypeBuilder<ChanceGamePlay>& t);
};
