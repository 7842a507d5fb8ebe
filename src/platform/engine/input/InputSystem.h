#pragma once
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/input/Touch.h"

namespace engine {

// Holds what the front end, tests or the autoplay driver injected and turns it
// into this frame's input state. It runs first in the input phase, so every
// Update of the frame sees the same state and a press is "down" for exactly
// one frame.
class InputSystem : public EngineSystem {
 public:
  enum class EventKind { KeyDown, KeyUp, PointerMove, TouchBegin, TouchMove, TouchEnd, TouchCancel, Axis };
  struct Event {
    EventKind kind;
    KeyCode key = KeyCode::None;
    Vector2 position;
    int fingerId = 0;
    std::string axis;
    float value = 0;
  };

  static constexpr int kOrder = -1000;
  int order() const override { return kOrder; }
  void OnInput() override;

  void Push(Event e) { pending_.push_back(std::move(e)); }

  bool held(KeyCode k) const { return held_[Index(k)]; }
  bool down(KeyCode k) const { return down_[Index(k)]; }
  bool up(KeyCode k) const { return up_[Index(k)]; }
  bool anyHeld() const;
  bool anyDown() const;
  Vector2 mousePosition() const { return mouse_; }
  const std::vector<Touch>& touches() const { return reported_; }
  // Seconds-smoothed keyboard value merged with the injected analog value.
  float Axis(const std::string& name, bool raw) const;

  bool multiTouchEnabled = true;

 private:
  struct Finger {
    int id;
    Vector2 position;
    Vector2 frameStart;
    TouchPhase phase;
  };
  struct AxisState {
    float smoothed = 0;
    float analog = 0;
  };
  static size_t Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeCount ? size_t(i) : 0;
  }
  // Applies one event; false when it must wait for the next frame because
  // the same control already changed in this one.
  bool Apply(const Event& e, std::vector<int>& changedKeys, std::vector<int>& changedFingers);
  float KeyboardRaw(const std::string& name) const;
  void SmoothAxes(float dt);
  void BuildReport();

  std::deque<Event> pending_;
  std::array<bool, kKeyCodeCount> held_{};
  std::array<bool, kKeyCodeCount> down_{};
  std::array<bool, kKeyCodeCount> up_{};
  Vector2 mouse_;
  Vector2 mouseFrameStart_;
  std::vector<Finger> fingers_;
  int primaryFinger_ = -1;
  std::map<std::string, AxisState> axes_{{"Horizontal", {}}, {"Vertical", {}}};
  std::vector<Touch> reported_;
};

}  // namespace engine
