#pragma once
#include <cstdint>

namespace engine {

class Component;

// The object whose component the engine is running right now (its Awake,
// OnEnable, Start, Update, LateUpdate, a routine it owns or a call it
// asked to be invoked): what a copy made in that code was made by. Set for
// the length of one call by the engine's dispatch; one per thread.
class ActingObject {
 public:
  explicit ActingObject(const Component* component);
  ~ActingObject();
  ActingObject(const ActingObject&) = delete;
  ActingObject& operator=(const ActingObject&) = delete;

  // The acting object's instance id; 0 when no component's code runs.
  static uint64_t Current();

 private:
  uint64_t previous_;
};

}  // namespace engine
