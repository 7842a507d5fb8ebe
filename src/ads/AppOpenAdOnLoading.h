#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// The end of the app-open loading overlay (called by its animation): shows
// the app-open ad, then takes the overlay down.
class AppOpenAdOnLoading : public engine::Component {
 public:
  void show_AppOPEn();
  static void Reflect(engine::TypeBuilder<AppOpenAdOnLoading>& t);
};
