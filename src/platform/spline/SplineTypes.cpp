#include "platform/spline/SplineTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/spline/TrackFollower.h"
#include "platform/spline/TrackMesh.h"
#include "platform/spline/TrackSpline.h"

namespace platform::spline {

void RegisterSplineTypes() {
  engine::RegisterType<TrackSpline>("TrackSpline");
  engine::RegisterType<TrackFollower>("TrackFollower");
  // The track's visible rails and sleepers, built from its spline.
  engine::RegisterType<TrackMesh>("TrackMesh");
}

}  // namespace platform::spline
