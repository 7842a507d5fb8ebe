#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
inline constexpr std::array<std::string_view, 4> kAnimatorParameterTypeNames{"Bool", "Float", "Int", "Trigger"};
ENGINE_NAMED_ENUM_CODEC(AnimatorParameterType, kAnimatorParameterTypeNames);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float value = 0.f;  // the starting value; bools and triggers read non-zero as set

  static void Reflect(TypeBuilder<AnimatorParameter>& t) {
    t.field<&AnimatorParameter::name>()
        .field<&AnimatorParameter::type>()
        .field<&AnimatorParameter::value>();
  }
};

// A pose the renderer knows by name ("Walk", "Idle", "Hit"), entered while
// a bool parameter has the given value, or when a trigger is set.
struct AnimatorState {
  std::string name;
  std::string parameter;
  bool value = true;

  static void Reflect(TypeBuilder<AnimatorState>& t) {
    t.field<&AnimatorState::name>()
        .field<&AnimatorState::parameter>()
        .field<&AnimatorState::value>();
  }
};

// Parameters that game code sets and renderers read to pose characters.
// Content may declare the parameters (then other names are refused with a
// warning) and a small state table: the current state is the first whose
// condition holds, else `defaultState`; it is worked out again whenever a
// parameter changes. Without declared parameters any name is accepted.
class Animator : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;
  float speed = 1.f;
  bool useUnscaledTime = false;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const { return values_.count(name) > 0; }

  // Jumps to a state by name (it holds until a parameter changes).
  void Play(const std::string& stateName);
  const std::string& currentState() const { return state_; }
  bool IsInState(const std::string& stateName) const { return state_ == stateName; }
  // Seconds spent in the current state, times `speed` (walk cycles).
  float stateTime() const { return stateTime_; }

  void Awake() override;
  void Update() override;

  static void Reflect(TypeBuilder<Animator>& t);

 private:
  struct Value {
    AnimatorParameterType type;
    float v;
  };
  Value* Lookup(const std::string& name, AnimatorParameterType type, bool forWrite);
  const Value* Lookup(const std::string& name, AnimatorParameterType type) const;
  void Set(const std::string& name, AnimatorParameterType type, float v);
  void Evaluate();
  void Enter(const std::string& s);
  void EnsureInit();

  std::map<std::string, Value> values_;
  std::string state_;
  float stateTime_ = 0.f;
  bool initialised_ = false;
};

}  // namespace engine
