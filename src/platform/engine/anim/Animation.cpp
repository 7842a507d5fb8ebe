#include "platform/engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/anim/AnimatableProperties.h"

namespace engine {

void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.field<&Animation::clip>()
      .field<&Animation::length>()
      .field<&Animation::wrapMode>()
      .field<&Animation::tracks>()
      .field<&Animation::events>()
      .field<&Animation::playAutomatically>()
      .field<&Animation::useUnscaledTime>()
      .field<&Animation::speed>()
      .op<&Animation::Play>()
      .op<&Animation::Stop>();
}

float Animation::duration() const {
  if (clip) return clip->EffectiveLength();
  // A set length wins, even when keys or events lie beyond it.
  float end = length;
  if (end <= 0) {
    for (auto& t : tracks) end = std::max(end, t.endTime());
    for (auto& e : events) end = std::max(end, e.time);
  }
  return end;
}

void Animation::Play() {
  playing_ = true;
  fresh_ = true;
  unrolled_ = 0;
  local_ = 0;
  // Changes in Stop too, so a running FireEvents can tell that an event restarted or stopped the
  // timeline.
  ++playCount_;
  // Sized for the tracks as they are now; Apply skips tracks added later until the next Play.
  targets_.assign(Tracks().size(), Ref<Object>());
  warned_.assign(Tracks().size(), false);
}

void Animation::Stop() {
  playing_ = false;
  fresh_ = false;
  unrolled_ = 0;
  local_ = 0;
  ++playCount_;
}

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

void Animation::OnDisable() { playing_ = false; }

float Animation::LocalTime(double unrolled, float len) const {
  if (len <= 0) return 0.f;
  switch (Mode()) {
    case WrapMode::Loop:
      return float(std::fmod(unrolled, double(len)));
    case WrapMode::PingPong: {
      // With len 2, 3 unrolled seconds give 4 - 3 = 1, on the way back.
      double t = std::fmod(unrolled, 2.0 * len);
      return float(t <= len ? t : 2.0 * len - t);
    }
    default:
      return float(std::min(unrolled, double(len)));
  }
}

bool Animation::FireEvents(double from, double to, float len) {
  const auto& evs = Events();
  if (evs.empty()) return true;
  // Event times on the unrolled time line, in the order they are passed.
  std::vector<std::pair<double, size_t>> due;
  bool cycles = (Mode() == WrapMode::Loop || Mode() == WrapMode::PingPong) && len > 0;
  long first = cycles ? std::max(0L, long(std::floor(std::max(0.0, from) / len))) : 0;
  long last = cycles ? long(std::floor(to / len)) : 0;
  // A long frame over a short looping timeline: at most a few laps of events.
  first = std::max(first, last - 4);
  // With len 0.5 and a step from 0 to 5.2, last is 10 and first becomes 6, so the laps before that
  // fire nothing.
  for (long k = first; k <= last; ++k)
    for (size_t i = 0; i < evs.size(); ++i) {
      // An event set past the end fires at the end.
      double e = std::clamp(double(evs[i].time), 0.0, double(std::max(len, 0.f)));
      bool backwards = Mode() == WrapMode::PingPong && (k % 2) == 1;
      // Odd ping-pong laps run backwards: with len 2, an event at 0.5 comes up at 2 + 1.5 = 3.5.
      double at = double(k) * len + (backwards ? len - e : e);
      // Open at from and closed at to, so an event landing exactly on the end of one update is not
      // fired again by the next.
      if (at > from && at <= to) due.push_back({at, i});
    }
  // Stable, so events due at the same moment keep lap order and then list order.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
  uint64_t play = playCount_;
  Ref<Animation> self(this);
  for (auto& [at, i] : due) {
    // Copy: a call may change or destroy this component.
    AnimationEvent ev = evs[i];
    ev.calls.Invoke();
    if (!ev.message.empty() && self) gameObject()->SendMessage(ev.message);
    if (!self || playCount_ != play || !playing_) return false;
  }
  return true;
}

Object* Animation::TargetOf(size_t i) {
  // Once the cached Ref no longer yields an object, the target is looked up again. A missing one
  // is retried on every update but warned about once per Play.
  if (Object* o = targets_[i].get()) return o;
  const AnimationTrack& tr = Tracks()[i];
  Transform* t = tr.path.empty() ? transform() : transform()->Find(tr.path);
  Object* found = nullptr;
  if (t) {
    if (tr.type == "GameObject")
      found = t->gameObject();
    else if (tr.type == "Transform")
      found = t;
    else if (const TypeInfo* want = TypeRegistry::Get().Find(tr.type))
      for (auto& c : t->gameObject()->components())
        if (c->typeInfo() && c->typeInfo()->IsA(want) && !c->destroyPending()) {
          found = c.get();
          break;
        }
  }
  if (!found && !warned_[i]) {
    warned_[i] = true;
    Debug::LogWarning("Animation on '" + name() + "': no " + tr.type + " at \"" + tr.path + "\" for its " +
                      tr.property + " track");
  }
  targets_[i] = found;
  return found;
}

void Animation::Apply(float t) {
  const auto& trs = Tracks();
  for (size_t i = 0; i < trs.size() && i < targets_.size(); ++i) {
    const auto* prop = AnimatableProperties::Find(trs[i].type, trs[i].property);
    Object* target = prop ? TargetOf(i) : nullptr;
    if (!target) continue;
    // Sample leaves the buffer alone for a track without keys, so it starts at zero.
    float v[4] = {0, 0, 0, 0};
    trs[i].Sample(t, v);
    prop->set(target, v);
  }
}

void Animation::Update() {
  if (!playing_) return;
  float len = duration();
  double from = unrolled_;
  if (fresh_) {
    fresh_ = false;
    from = -1.0;  // events at time 0 are due now
  } else {
    float dt = (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * std::max(0.f, speed);
    unrolled_ += dt;
  }
  bool once = Mode() == WrapMode::Once || Mode() == WrapMode::ClampForever || len <= 0;
  // Once the end is reached, from equals unrolled_, so a ClampForever timeline goes on applying
  // its last pose without firing its events again.
  if (once) unrolled_ = std::min(unrolled_, double(std::max(len, 0.f)));
  local_ = LocalTime(unrolled_, len);
  uint64_t play = playCount_;
  Ref<Animation> self(this);
  Apply(local_);
  if (!FireEvents(from, unrolled_, len) || !self || playCount_ != play) return;
  // ClampForever is left playing; Once ends here, and so does a timeline of no length in any mode.
  if (Mode() == WrapMode::Once || len <= 0) {
    if (unrolled_ >= len) playing_ = false;
  }
}

TL_REGISTER_TYPE(Animation)

}  // namespace engine
