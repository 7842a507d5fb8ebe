/*
 * Replays queued events into per-frame key, pointer, touch and axis state. Once a frame OnInput
 * clears the previous frame's edges, applies events from the front of the queue until one has to
 * wait, then eases the axes and builds the touch list. The order matters: SmoothAxes reads the
 * held keys and BuildReport reads the fingers and mouse that Apply has just updated. The query
 * methods only read the result, so they give the same answers until the next OnInput.
 */
#include "platform/engine/input/InputSystem.h"

#include <algorithm>

#include "platform/engine/time/Time.h"

namespace engine {
namespace {
// Keyboard axes ease in and out like a thumb on a stick would: units per second.
constexpr float kSensitivity = 3.f;
constexpr float kGravity = 3.f;

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

void InputSystem::OnInput() {
  down_.fill(false);
  up_.fill(false);
  // A lifted or canceled finger stays listed for the one frame that reports it and is dropped here
  // at the start of the next.
  std::erase_if(fingers_,
                [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (auto& f : fingers_) {
    f.phase = TouchPhase::Stationary;
    f.frameStart = f.position;
  }
  mouseFrameStart_ = mouse_;

  std::vector<int> changedKeys, changedFingers;
  while (!pending_.empty()) {
    // Stops at the first event that must wait, so later ones cannot overtake it. With A down, A
    // up, B down queued, the first frame presses A; the second releases A and presses B.
    if (!Apply(pending_.front(), changedKeys, changedFingers)) break;
    pending_.pop_front();
  }
  SmoothAxes(Time::unscaledDeltaTime);
  BuildReport();
}

bool InputSystem::Apply(const Event& e, std::vector<int>& changedKeys, std::vector<int>& changedFingers) {
  switch (e.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
      size_t i = Index(e.key);
      // None and out-of-range codes share slot 0; such events are used up without effect.
      if (i == 0) return true;
      bool press = e.kind == EventKind::KeyDown;
      if (held_[i] == press) return true;  // repeats and stray releases change nothing
      if (Contains(changedKeys, int(i))) return false;
      changedKeys.push_back(int(i));
      held_[i] = press;
      (press ? down_ : up_)[i] = true;
      return true;
    }
    case EventKind::PointerMove:
      mouse_ = e.position;
      return true;
    case EventKind::TouchBegin: {
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.fingerId; });
      if (it != fingers_.end()) {
        // A finger that began or ended this frame makes the new begin wait. If it ended, it is
        // gone from the list by the next frame and the begin then starts a new touch.
        if (Contains(changedFingers, e.fingerId)) return false;
        // A finger that is already down: read as a move rather than a second touch.
        it->position = e.position;
        it->phase = TouchPhase::Moved;
        return true;
      }
      if (Contains(changedFingers, e.fingerId)) return false;
      changedFingers.push_back(e.fingerId);
      fingers_.push_back({e.fingerId, e.position, e.position, TouchPhase::Began});
      return true;
    }
    case EventKind::TouchMove: {
      for (auto& f : fingers_)
        if (f.id == e.fingerId) {
          f.position = e.position;
          // A finger that moves in the frame it landed still reports Began, only at the newer
          // position.
          if (f.phase == TouchPhase::Stationary) f.phase = TouchPhase::Moved;
        }
      return true;
    }
    case EventKind::TouchEnd:
    case EventKind::TouchCancel: {
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.fingerId; });
      if (it == fingers_.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return true;
      // For a tap fed all at once, Began shows in this frame and the end waits for the next.
      if (Contains(changedFingers, e.fingerId)) return false;
      changedFingers.push_back(e.fingerId);
      it->phase = e.kind == EventKind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
    }
    case EventKind::Axis:
      // The value stays until another event sets it. A name not seen before gets its own entry
      // here, which is what lets Axis find it.
      axes_[e.axis].analog = Mathf::Clamp(e.value, -1.f, 1.f);
      return true;
  }
  return true;
}

// Opposite keys cancel to 0, and two keys for the same side, such as D and RightArrow, still count
// as 1. Other axis names have no keys and give 0.
float InputSystem::KeyboardRaw(const std::string& name) const {
  auto key = [this](KeyCode k) { return held_[Index(k)]; };
  float v = 0;
  if (name == "Horizontal") {
    if (key(KeyCode::RightArrow) || key(KeyCode::D)) v += 1;
    if (key(KeyCode::LeftArrow) || key(KeyCode::A)) v -= 1;
  } else if (name == "Vertical") {
    if (key(KeyCode::UpArrow) || key(KeyCode::W)) v += 1;
    if (key(KeyCode::DownArrow) || key(KeyCode::S)) v -= 1;
  }
  return v;
}

void InputSystem::SmoothAxes(float dt) {
  for (auto& [name, a] : axes_) {
    float target = KeyboardRaw(name);
    if (target != 0) {
      // Reversing snaps through zero instead of crawling back across it.
      if (a.smoothed * target < 0) a.smoothed = 0;
      // At 3 units per second a full push takes a third of a second; with dt 0.02 each frame adds
      // 0.06. Going from 0.5 to a target of -1 restarts at 0 and ends this frame at -0.06.
      a.smoothed = Mathf::MoveTowards(a.smoothed, target, kSensitivity * dt);
    } else {
      a.smoothed = Mathf::MoveTowards(a.smoothed, 0.f, kGravity * dt);
    }
  }
}

float InputSystem::Axis(const std::string& name, bool raw) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) return 0;
  float kb = raw ? KeyboardRaw(name) : it->second.smoothed;
  // The value farther from zero wins and the keyboard takes ties: 0.5 from keys against -0.8 from
  // a stick gives -0.8.
  return std::fabs(kb) >= std::fabs(it->second.analog) && kb != 0 ? kb : it->second.analog;
}

bool InputSystem::anyHeld() const {
  // Starts at 1 because slot 0 stands for None.
  for (size_t i = 1; i < held_.size(); ++i)
    if (held_[i]) return true;
  return false;
}

bool InputSystem::anyDown() const {
  for (size_t i = 1; i < down_.size(); ++i)
    if (down_[i]) return true;
  return false;
}

void InputSystem::BuildReport() {
  reported_.clear();
  if (primaryFinger_ >= 0 &&
      std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == primaryFinger_; }))
    primaryFinger_ = -1;
  // Only a finger landing this frame can become primary. When the first finger lifts while a
  // second stays down, the second is not promoted.
  if (primaryFinger_ < 0)
    for (auto& f : fingers_)
      if (f.phase == TouchPhase::Began) {
        primaryFinger_ = f.id;
        break;
      }
  for (auto& f : fingers_) {
    // With multi-touch off the game only ever sees the first finger down.
    if (!multiTouchEnabled && f.id != primaryFinger_) continue;
    Touch t;
    t.fingerId = f.id;
    t.position = t.rawPosition = f.position;
    t.deltaPosition = f.position - f.frameStart;
    t.phase = f.phase;
    reported_.push_back(t);
  }
  if (!reported_.empty()) return;
  // The primary mouse button stands in for a finger, as a phone would see it.
  size_t m0 = Index(KeyCode::Mouse0);
  // The release frame counts too: the button is no longer held, but Ended must still be reported.
  if (!held_[m0] && !up_[m0]) return;
  Touch t;
  t.fingerId = 0;
  t.position = t.rawPosition = mouse_;
  // A press often comes with a pointer jump in the same frame; zero keeps that jump from reading
  // as a drag.
  t.deltaPosition = down_[m0] ? Vector2{} : mouse_ - mouseFrameStart_;
  if (down_[m0])
    t.phase = TouchPhase::Began;
  else if (up_[m0])
    t.phase = TouchPhase::Ended;
  else
    t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
  reported_.push_back(t);
}

}  // namespace engine
