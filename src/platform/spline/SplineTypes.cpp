/*
 * Enters TrackSpline and TrackFollower in the engine's type registry under string names equal to
 * their class names.
 */
#include "platform/spline/SplineTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/spline/TrackFollower.h"
#include "platform/spline/TrackSpline.h"

namespace platform::spline {

void RegisterSplineTypes() {
  engine::RegisterType<TrackSpline>("TrackSpline");
  engine::RegisterType<TrackFollower>("TrackFollower");
}

}  // namespace platform::spline
