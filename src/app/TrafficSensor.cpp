#include "app/TrafficSensor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Physics.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"
#include "world/AICarSpwaner.h"
#include "world/LaneMover.h"

namespace app {
namespace {

// Where the tram's middle will be `seconds` from now, from `distance` at
// `speed`, holding the throttle (`drive`) or coasting, as the drive rule moves it.
double Ahead(double distance, float speed, float top, float accel, bool drive, float seconds) {
  if (drive && speed + accel * seconds > top) {
    // Speeds up for tUp, then runs at top. From speed 4 with accel 2 and top 10, 5 s give 3 s at a
    // mean of 7 plus 2 s at 10, so 41 m.
    const float tUp = std::max(0.f, (top - speed) / accel);
    return distance + (speed + top) / 2 * tUp + top * (seconds - tUp);
  }
  // The tram stops within the time and stays there: from speed 6 with accel 2 it rests after 9 m,
  // however long seconds is.
  if (!drive && speed - accel * seconds < 0) return distance + speed * speed / (2 * accel);
  const float v = drive ? speed + accel * seconds : speed - accel * seconds;
  return distance + (speed + v) / 2 * seconds;
}

// Half the tram's length: its front collider stands at the nose.
float HalfLength(const TramTrackFollower& drive) {
  // The absolute value makes the side of the origin irrelevant: a collider at z 7.7 or -7.7 gives
  // 8.
  if (auto* nose = drive.transform()->Find("Col Front")) return std::fabs(nose->localPosition().z) + 0.3f;
  return 8.f;
}

// The movers that can meet the track between `from` and `to` metres along
// it. No point of the track is farther (as the crow flies) from the point at
// `here` than the track is long between them: a tenth and two metres more
// cover the distance table's rounding.
std::vector<const LaneMover*> MoversAlong(const platform::spline::TrackSpline& spline, double here, double from,
                                          double to, float reach) {
  const double length = spline.length();
  from = std::clamp(from, 0.0, length);
  to = std::clamp(to, 0.0, length);
  const double farthest = std::max(std::fabs(here - from), std::fabs(to - here));
  const engine::Vector3 centre = spline.GetPoint(std::clamp(here, 0.0, length) / length);
  return LaneMover::Around(centre, float(farthest * 1.1 + 2.0), reach);
}

}  // namespace

bool TrafficSensor::TrackAheadIsClear() { return !SomethingStandsAhead() && !MoversMeetTheTram(); }

bool TrafficSensor::MoversMeetTheTram() {
  const Meetings m = PredictMeetings();
  if (m.go > kHorizon) return false;
  // When both choices meet traffic, the later meeting wins: go 2 and coast 3 return true, go 3 and
  // coast 2 return false, and a tie returns false too.
  return !(m.coast <= kHorizon && m.go >= m.coast);
}

bool TrafficSensor::StoppingNowParksInTheWay() {
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  auto* drive = tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
  const platform::spline::TrackSpline* spline = drive ? drive->spline.get() : nullptr;
  if (!spline || !drive->follow || spline->length() <= 0) return false;
  const double length = spline->length();
  const float top = std::fabs(drive->followSpeed), accel = std::max(0.1f, drive->acceleration);
  const double stop = Ahead(drive->GetDistance(), drive->tempSpeed, top, accel, false, 1e3f);
  const float halfLength = HalfLength(*drive);
  const auto movers = MoversAlong(*spline, stop, stop - halfLength, stop + halfLength, kParkedReach);
  if (movers.empty()) return false;
  for (double d = stop - halfLength; d <= stop + halfLength + 1e-6; d += 2.0) {
    if (d < 0 || d > length) continue;
    if (LaneMover::AnyNear(movers, spline->GetPoint(float(d / length)), kParkedReach, 0, kParkedSeconds)) return true;
  }
  return false;
}

TrafficSensor::Meetings TrafficSensor::PredictMeetings() {
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  auto* drive = tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
  const platform::spline::TrackSpline* spline = drive ? drive->spline.get() : nullptr;
  if (!spline || !drive->follow) return {};
  const double length = spline->length();
  if (length <= 0) return {};
  const double here = drive->GetDistance();
  const float top = std::fabs(drive->followSpeed), accel = std::max(0.1f, drive->acceleration);
  const float halfLength = HalfLength(*drive);
  // The stretch every point asked about below lies on.
  double nearest = here, farthest = here;
  for (float t = 0; t <= kHorizon; t += kStep)
    for (bool driveOn : {true, false}) {
      const double mid = Ahead(here, drive->tempSpeed, top, accel, driveOn, t);
      nearest = std::min(nearest, mid);
      farthest = std::max(farthest, mid);
    }
  const auto movers = MoversAlong(*spline, here, nearest - halfLength, farthest + halfLength, kReach);
  if (movers.empty()) return {};
  auto firstMeeting = [&](bool driveOn) {
    for (float t = 0; t <= kHorizon; t += kStep) {
      const double mid = Ahead(here, drive->tempSpeed, top, accel, driveOn, t);
      for (double d = mid - halfLength; d <= mid + halfLength + 1e-6; d += 2.0) {
        if (d < 0 || d > length) continue;
        if (LaneMover::AnyNear(movers, spline->GetPoint(float(d / length)), kReach, t, t)) return t;
      }
    }
    return kHorizon + 1;
  };
  Meetings m;
  m.go = firstMeeting(true);
  m.coast = firstMeeting(false);
  return m;
}

bool TrafficSensor::SomethingStandsAhead() {
  const int layer = engine::LayerMask::NameToLayer("Traffic");
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  if (layer < 0 || !tram) return false;
  const engine::Transform* t = tram->transform();
  const engine::Vector3 ahead = t->forward();
  // Spheres along the heading, overlapping so no gap lets a car through.
  for (float d = kNearest; d <= kFarthest; d += kHalfWidth) {
    // With the header's values the centres lie 8, 12, 16, 20 and 24 m ahead, so the spheres reach
    // from 4 to 28 m.
    const engine::Vector3 centre = t->position() + ahead * d;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, kHalfWidth, 1 << layer)) {
      if (!c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
      // Movers on their lanes are read by their predicted runs instead.
      auto* mover = c->gameObject()->GetComponentInParent<LaneMover>();
      // A frozen mover, or a collider without a LaneMover, counts as standing.
      if (mover && !mover->frozen()) continue;
      return true;
    }
  }
  return false;
}

}  // namespace app
