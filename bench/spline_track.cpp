// What a frame of a follower costs on a track, by its number of points: the
// queries a tram on the track makes each frame (its point, direction and
// rotation at its place), on a short track and on one of 100k points. The
// cost must not grow with the point count.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRows.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/time/Clock.h"
#include "platform/spline/TrackSpline.h"

using namespace engine;
using platform::spline::TrackSpline;

namespace {

// A winding track of `n` points, about 2 m apart.
TrackSpline* MakeTrack(int n) {
  auto* s = GameObject::Create("Track " + std::to_string(n))->AddComponent<TrackSpline>();
  std::vector<Vector3> pts;
  pts.reserve(size_t(n));
  for (int i = 0; i < n; ++i) pts.push_back({float(20 * std::sin(i * 0.05)), 0.f, float(2 * i)});
  s->SetPoints(std::move(pts));
  s->length();  // the table is built once, before the frames
  return s;
}

}  // namespace

int main() {
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  auto world = std::make_unique<World>(std::make_unique<VirtualClock>());
  const int sizes[] = {35, 100000};
  double perFrame[2] = {0, 0};
  float sink = 0;
  for (int k = 0; k < 2; ++k) {
    TrackSpline* s = MakeTrack(sizes[k]);
    double percent = 0;
    // One frame: the follower moves on and reads where it is, as a tram does.
    perFrame[k] = bench::SecondsPerCall(
        [&] {
          percent = std::fmod(percent + 0.000137, 1.0);
          Vector3 p = s->GetPoint(percent);
          Vector3 d = s->GetDirection(percent);
          Quaternion q = s->GetRotation(percent);
          sink += p.x + d.z + q.w + float(s->length());
        },
        15, 2000);
    // It did the work it is timed for: the points lie on the track.
    Vector3 end = s->GetPoint(1.0);
    if (std::fabs(end.z - float(2 * (sizes[k] - 1))) > 0.5f) {
      std::printf("bench_spline_track: the track's end is at z %.2f, not %d\n", end.z, 2 * (sizes[k] - 1));
      return 1;
    }
  }
  bench::Row("spline_frame_35_points", perFrame[0] * 1e6, "us", "none");
  bench::Row("spline_frame_100k_points", perFrame[1] * 1e6, "us", "<=20");
  bench::Row("spline_frame_100k_over_35", perFrame[1] / perFrame[0], "ratio", "<=4");
  if (sink == 12345.f) std::printf("\n");
  return 0;
}
