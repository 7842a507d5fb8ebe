#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Behind the selection screen's select control: the viewed tram becomes the
// one to drive, replaces the player tram at the start of the track and the
// main menu comes back.
class TramSelection : public engine::Component {
 public:
  void Select();
  static void Reflect(engine::TypeBuilder<TramSelection>& t);
};
