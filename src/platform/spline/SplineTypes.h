#pragma once

namespace platform::spline {

// Registers the track spline and follower component types.
void RegisterSplineTypes();

}  // namespace platform::spline
