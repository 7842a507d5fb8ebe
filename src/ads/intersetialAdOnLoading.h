#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// The end of the interstitial loading overlay (called by its animation):
// shows the interstitial asked for, then takes the overlay down.
class intersetialAdOnLoading : public engine::Component {
 public:
  void show_intersetial();
  static void Reflect(engine::TypeBuilder<intersetialAdOnLoading>& t);
};
