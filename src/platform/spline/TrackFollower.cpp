#include "platform/spline/TrackFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"

namespace platform::spline {
namespace {
// Positions this close to a trigger count as on it: a move that lands on a
// trigger fires it, the next move from there does not.
constexpr double kPercentEpsilon = 1e-9;
}  // namespace

void TrackFollower::Reflect(engine::TypeBuilder<TrackFollower>& t) {
  t.field<&TrackFollower::spline>()
      .field<&TrackFollower::follow>()
      .field<&TrackFollower::followMode>()
      .field<&TrackFollower::followSpeed>()
      .field<&TrackFollower::followDuration>()
      .field<&TrackFollower::startPercent>()
      .field<&TrackFollower::positionOffset>()
      .field<&TrackFollower::rotationOffset>()
      .field<&TrackFollower::applyPosition>()
      .field<&TrackFollower::applyRotation>()
      .field<&TrackFollower::speedProfile>()
      .field<&TrackFollower::onEndReached>();
}

// A follower already placed by SetSpline or SetPercent keeps its position.
void TrackFollower::Start() {
  if (!placed_ && spline) SetPercent(startPercent);
}

void TrackFollower::LateUpdate() {
  TrackSpline* s = spline.get();
  if (!follow || !s || !s->usable()) return;
  // Covers a track that was assigned to the field only after Start.
  if (!placed_) SetPercent(startPercent);
  FollowStep(engine::Time::deltaTime);
}

void TrackFollower::FollowStep(float dt) {
  TrackSpline* s = spline.get();
  if (!s) return;
  if (followMode == FollowMode::Timed) {
    // A 100 unit track with a duration of 10 moves 0.2 units in a 0.02 second frame. A duration of
    // zero or less stands still, and the speed profile plays no part.
    if (followDuration > 0) Move(s->length() / followDuration * dt);
    return;
  }
  Move(double(Speed()) * dt);
}

void TrackFollower::SetSpline(TrackSpline* s, bool project) {
  spline = s;
  endReached_ = false;
  if (!s) return;
  SetPercent(project && transform() ? s->Project(transform()->position()) : startPercent);
}

// 1.25 becomes 0.25 on a closed track and 1 on an open one. Landing below 1 arms onEndReached
// again.
void TrackFollower::SetPercent(double percent) {
  TrackSpline* s = spline.get();
  percent_ = s ? s->Clip(percent) : std::clamp(percent, 0.0, 1.0);
  placed_ = true;
  if (percent_ < 1.0) endReached_ = false;
  ApplyPose();
}

double TrackFollower::GetDistance() const {
  TrackSpline* s = spline.get();
  return s ? percent_ * s->length() : 0.0;
}

// Keys must be in ascending percent; outside them the nearest end key holds. With keys (0, 1) and
// (0.5, 3), 0.25 lies halfway and gives 2. Two keys at the same percent make a step: the first
// applies at that point, the second just past it.
float TrackFollower::ProfileAt(double percent) const {
  if (speedProfile.empty()) return 1.f;
  if (percent <= speedProfile.front().percent) return speedProfile.front().multiplier;
  for (size_t i = 1; i < speedProfile.size(); ++i) {
    const SpeedKey &a = speedProfile[i - 1], &b = speedProfile[i];
    if (percent <= b.percent) {
      double span = b.percent - a.percent;
      double f = span > 0 ? (percent - a.percent) / span : 1.0;
      return float(a.multiplier + (b.multiplier - a.multiplier) * f);
    }
  }
  return speedProfile.back().multiplier;
}

float TrackFollower::Speed() const { return std::fabs(followSpeed) * ProfileAt(percent_); }

double TrackFollower::Move(double distance) {
  TrackSpline* s = spline.get();
  if (!s || !s->usable() || distance == 0) return 0;
  double len = s->length();
  if (len <= 0) return 0;
  if (!placed_) SetPercent(startPercent);
  const double from = percent_;
  // On an open track of length 100, moving 20 from 0.9 gives 1.1, is cut to 1 and returns 10. On a
  // closed one 1.1 is kept, so FireCrossed can see the seam was passed, and Clip later makes it
  // 0.1.
  double to = from + distance / len;
  double moved;
  if (s->closed) {
    moved = distance;
  } else {
    to = std::clamp(to, 0.0, 1.0);
    moved = (to - from) * len;
  }
  // Handlers run while percent_ still holds the old position; the new one is then written over
  // whatever they set.
  if (distance > 0) FireCrossed(from, to);
  if (!spline) return moved;  // a trigger detached the track
  percent_ = s->Clip(to);
  ApplyPose();
  if (!s->closed && percent_ >= 1.0 && distance > 0 && !endReached_) {
    // Set before the call, so a handler that moves forward again at the end does not trigger a
    // second call.
    endReached_ = true;
    onEndReached.Invoke();
  }
  if (percent_ < 1.0) endReached_ = false;
  return moved;
}

void TrackFollower::FireCrossed(double from, double to) {
  TrackSpline* s = spline.get();
  if (!s || s->triggers.empty()) return;
  // Triggers in track order over (from, to]; a closed track's seam splits
  // the span in two.
  struct Hit {
    double key;
    size_t index;
  };
  std::vector<Hit> hits;
  auto collect = [&](double lo, double hi, double base) {
    for (size_t i = 0; i < s->triggers.size(); ++i) {
      const TrackTrigger& t = s->triggers[i];
      if (t.enabled && t.percent > lo + kPercentEpsilon && t.percent <= hi + kPercentEpsilon)
        hits.push_back({base + t.percent, i});
    }
  };
  // Going from 0.9 to 1.1 collects (0.9, 1], then triggers at 0 with key 1, then (0, 0.1] with
  // keys above 1, so sorting by key gives the order of travel.
  if (s->closed && to >= 1.0) {
    double laps = std::floor(to);
    collect(from, 1.0, 0);
    // The seam itself counts as 0 of the next lap.
    for (size_t i = 0; i < s->triggers.size(); ++i)
      if (s->triggers[i].enabled && s->triggers[i].percent <= kPercentEpsilon) hits.push_back({1.0, i});
    collect(0, to - laps, 1.0);
  } else {
    collect(from, to, 0);
  }
  // Stable, so triggers at the same spot keep their list order.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
  // Copy the calls first: a trigger may change the list or the track.
  std::vector<engine::PersistentEvent<>*> due;
  for (auto& h : hits) due.push_back(&s->triggers[h.index].onCross);
  std::vector<engine::PersistentEvent<>> events;
  events.reserve(due.size());
  for (auto* e : due) events.push_back(*e);
  for (auto& e : events) e.Invoke();
}

void TrackFollower::ApplyPose() {
  TrackSpline* s = spline.get();
  engine::Transform* t = transform();
  if (!s || !t || !s->usable()) return;
  // The rotation is needed first: it turns positionOffset from the track's frame to the world's.
  engine::Quaternion rot = s->GetRotation(percent_);
  if (applyPosition) t->SetPosition(s->GetPoint(percent_) + rot * positionOffset);
  if (applyRotation) t->SetRotation(rot * engine::Quaternion::Euler(rotationOffset));
}

TL_REGISTER_TYPE(TrackFollower)

}  // namespace platform::spline
