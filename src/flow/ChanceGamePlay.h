#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

// Sits on the save-me panel: its countdown's end event gives up the revive.
class ChanceGamePlay : public engine::Component {
 public:
  void LevelFailedCheck();
  static void Reflect(engine::TypeBuilder<ChanceGamePlay>& t);
};
