#include "world/LaneMover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time/Time.h"

using engine::Vector3;

void LaneMover::Awake() {
  std::erase_if(*live_, [](const engine::Ref<LaneMover>& m) { return !m; });
  live_->emplace_back(this);
}

void LaneMover::Freeze() {
  frozen_ = true;
  StopAllCoroutines();
}

engine::Routine LaneMover::RunLane(float firstWait) {
  Run r;
  r.wait = firstWait;
  if (_startPos) r.from = _startPos->position();
  if (_targetPos) r.to = _targetPos->position();
  r.duration = Speed > 0 ? Vector3::Distance(r.from, r.to) / Speed : 0;
  const int me = ++runs_;
  // A run that starts while the last one still moves was started by the
  // end marker: that is where this lane's runs end.
  if (hasRun_ && run_.elapsed > 0 && run_.elapsed < run_.duration) restartAfter_ = run_.elapsed;
  firstWait_ = firstWait;
  run_ = r;
  hasRun_ = true;
  co_await engine::WaitForSeconds(firstWait);
  // Start and end are read once, when the run begins.
  Vector3 s = _startPos ? _startPos->position() : r.from;
  Vector3 e = _targetPos ? _targetPos->position() : r.to;
  float d = Speed > 0 ? Vector3::Distance(s, e) / Speed : 0;
  float elapsed = 0;
  if (me == runs_) run_ = Run{s, e, d, 0, 0};
  while (d > elapsed) {
    Place(s + (e - s) * engine::Mathf::Clamp01(elapsed / d));
    if (me == runs_) run_.elapsed = elapsed;
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime;
  }
  if (me == runs_) run_.elapsed = d;
  OnRunEnded();
}

Vector3 LaneMover::PredictPosition(float seconds) const {
  if (!hasRun_ || frozen_ || run_.duration <= 0) return transform()->position();
  auto at = [this](float e) { return run_.from + (run_.to - run_.from) * engine::Mathf::Clamp01(e / run_.duration); };
  float t = seconds - run_.wait;
  if (t < 0) return run_.from;
  float cycle = restartAfter_ > 0 ? restartAfter_ : std::max(0.1f, run_.duration - halfLength / std::max(Speed, 0.1f));
  float e = run_.elapsed + t;
  if (e <= cycle) return at(e);
  // Sent back to the start, a short wait, and the same run again.
  float period = cycle + firstWait_;
  float into = std::fmod(e - cycle, period) - firstWait_;
  return into < 0 ? run_.from : at(into);
}

bool LaneMover::Asked() const { return !frozen_ && isActiveAndEnabled(); }

bool LaneMover::Meets(Vector3 point, float radius, float fromSeconds, float toSeconds) const {
  // The mover's footprint: a strip along its lane, halfLength each way
  // from its centre, halfWidth to each side.
  Vector3 along = run_.to - run_.from;
  along.y = 0;
  along = along.normalized();
  for (float t = std::max(0.f, fromSeconds); t <= toSeconds + 1e-4f; t += 0.1f) {
    Vector3 p = PredictPosition(t);
    float dx = point.x - p.x, dz = point.z - p.z;
    float a = dx * along.x + dz * along.z;
    float c = std::max(0.f, std::abs(a) - halfLength);
    float sx = dx - a * along.x, sz = dz - a * along.z;
    float side = std::max(0.f, std::sqrt(sx * sx + sz * sz) - halfWidth);
    if (c * c + side * side < radius * radius) return true;
  }
  return false;
}

bool LaneMover::AnyNear(Vector3 point, float radius, float fromSeconds, float toSeconds) {
  for (auto& ref : *live_) {
    const LaneMover* m = ref.get();
    if (m && m->Asked() && m->Meets(point, radius, fromSeconds, toSeconds)) return true;
  }
  return false;
}

bool LaneMover::AnyNear(const std::vector<const LaneMover*>& movers, Vector3 point, float radius, float fromSeconds,
                        float toSeconds) {
  for (const LaneMover* m : movers)
    if (m->Meets(point, radius, fromSeconds, toSeconds)) return true;
  return false;
}

std::vector<const LaneMover*> LaneMover::Around(Vector3 centre, float extent, float radius) {
  std::vector<const LaneMover*> out;
  for (auto& ref : *live_) {
    const LaneMover* m = ref.get();
    if (!m || !m->Asked()) continue;
    // Every predicted centre lies on the run's segment (or, without a run,
    // where the mover stands); a point its footprint meets lies within
    // halfLength + halfWidth + radius of one (a little more, for rounding).
    Vector3 a = m->transform()->position(), b = a;
    if (m->hasRun_ && m->run_.duration > 0) a = m->run_.from, b = m->run_.to;
    const float reach = extent + m->halfLength + m->halfWidth + radius + 0.5f;
    // Distance on the ground from the centre to the segment.
    const float ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
    float u = len2 > 0 ? ((centre.x - a.x) * ex + (centre.z - a.z) * ez) / len2 : 0;
    u = std::clamp(u, 0.f, 1.f);
    const float dx = centre.x - (a.x + ex * u), dz = centre.z - (a.z + ez * u);
    if (dx * dx + dz * dz <= reach * reach) out.push_back(m);
  }
  return out;
}

void LaneMover::Reflect(engine::TypeBuilder<LaneMover>& t) {
  t.field<&LaneMover::_startPos>().field<&LaneMover::_targetPos>().field<&LaneMover::Speed>()
      .field<&LaneMover::halfLength>()
      .field<&LaneMover::halfWidth>();
}

TL_REGISTER_TYPE(LaneMover)
