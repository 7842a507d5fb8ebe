#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// On an overlay: while it is shown the tram must not follow its track.
// Shown -> "OnTramFollow"(false) after 0.1 s of game time; hidden ->
// "OnTramFollow"(true) at once.
class TramFollowED : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<TramFollowED>&) {}
};
