#include "tram/TouchArea.h"

#include "platform/engine/core/World.h"

void TouchArea::OnPointerClick(const engine::PointerEventData&) {
  if (!splineFollower) {
    // The first follower found whose object is active, enabled or not.
    for (auto* f : engine::FindObjectsOfType<platform::spline::TrackFollower>(true))
      if (f->gameObject()->activeInHierarchy()) {
        splineFollower = f;
        break;
      }
  }
  if (splineFollower && !splineFollower->enabled()) splineFollower->SetEnabled(true);
}

void TouchArea::Reflect(engine::TypeBuilder<TouchArea>& t) { t.field<&TouchArea::splineFollower>(); }

TL_REGISTER_TYPE(TouchArea)
