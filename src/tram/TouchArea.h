#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/spline/TrackFollower.h"

// A screen area whose tap switches a disabled track follower back on.
class TouchArea : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<platform::spline::TrackFollower> splineFollower;
  void OnPointerClick(const engine::PointerEventData& e) override;
  static void Reflect(engine::TypeBuilder<TouchArea>& t);
};
