#include "platform/engine/anim/Animator.h"

#include <algorithm>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"

namespace engine {
namespace {
// The enum value is the index into the name list, so both must keep the same order.
const char* TypeName(AnimatorParameterType t) { return kAnimatorParameterTypeNames[size_t(t)].data(); }
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.field<&Animator::parameters>()
      .field<&Animator::states>()
      .field<&Animator::defaultState>()
      .field<&Animator::speed>()
      .field<&Animator::useUnscaledTime>()
      .op<&Animator::Play>()
      .op<&Animator::SetTrigger>()
      .op<&Animator::ResetTrigger>();
}

void Animator::EnsureInit() {
  if (initialised_) return;
  initialised_ = true;
  for (auto& p : parameters) values_[p.name] = {p.type, p.value};
  Evaluate();
}

void Animator::Awake() { EnsureInit(); }

Animator::Value* Animator::Lookup(const std::string& name, AnimatorParameterType type, bool forWrite) {
  EnsureInit();
  auto it = values_.find(name);
  if (it == values_.end()) {
    // With no parameters declared, a write creates the name with the writer's type; once some are
    // declared, unknown names are refused.
    if (parameters.empty() && forWrite) return &(values_[name] = {type, 0.f});
    Debug::LogWarning("Animator on '" + this->name() + "': no parameter named \"" + name + "\"");
    return nullptr;
  }
  // Bools and triggers are both switches; numbers are both numbers.
  auto kind = [](AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger ? 0 : 1;
  };
  // So SetFloat with 2.7 followed by GetInteger gives 2, while GetBool on the same name warns and
  // returns false.
  if (kind(it->second.type) != kind(type)) {
    Debug::LogWarning("Animator on '" + this->name() + "': parameter \"" + name + "\" is a " +
                      TypeName(it->second.type) + ", not a " + TypeName(type));
    return nullptr;
  }
  return &it->second;
}

// Casts const away because a first read may still have to initialise; passing false keeps it from
// adding a name.
const Animator::Value* Animator::Lookup(const std::string& name, AnimatorParameterType type) const {
  return const_cast<Animator*>(this)->Lookup(name, type, false);
}

void Animator::Set(const std::string& name, AnimatorParameterType type, float v) {
  Value* p = Lookup(name, type, true);
  // An unchanged value does not re-evaluate, so repeating a Set leaves a state started by Play in
  // place.
  if (!p || p->v == v) return;
  p->v = v;
  Evaluate();
}

void Animator::SetBool(const std::string& name, bool value) {
  Set(name, AnimatorParameterType::Bool, value ? 1.f : 0.f);
}
bool Animator::GetBool(const std::string& name) const {
  const Value* p = Lookup(name, AnimatorParameterType::Bool);
  return p && p->v != 0.f;
}
void Animator::SetFloat(const std::string& name, float value) { Set(name, AnimatorParameterType::Float, value); }
float Animator::GetFloat(const std::string& name) const {
  const Value* p = Lookup(name, AnimatorParameterType::Float);
  return p ? p->v : 0.f;
}
void Animator::SetInteger(const std::string& name, int value) { Set(name, AnimatorParameterType::Int, float(value)); }
int Animator::GetInteger(const std::string& name) const {
  const Value* p = Lookup(name, AnimatorParameterType::Int);
  return p ? int(p->v) : 0;
}
void Animator::SetTrigger(const std::string& name) { Set(name, AnimatorParameterType::Trigger, 1.f); }
void Animator::ResetTrigger(const std::string& name) { Set(name, AnimatorParameterType::Trigger, 0.f); }

// Order in states is priority. When an earlier state matches, a set trigger stays pending for a
// later pass. Once used it reads 0, so the next evaluation leaves its state unless another rule
// leads there.
void Animator::Evaluate() {
  for (auto& s : states) {
    auto it = values_.find(s.parameter);
    if (it == values_.end() || (it->second.v != 0.f) != s.value) continue;
    // A trigger is used up by the state it starts.
    if (it->second.type == AnimatorParameterType::Trigger) it->second.v = 0.f;
    return Enter(s.name);
  }
  Enter(defaultState);
}

void Animator::Enter(const std::string& s) {
  // Re-entering the current state keeps its time running, whereas Play restarts it.
  if (s == state_) return;
  state_ = s;
  stateTime_ = 0.f;
}

void Animator::Play(const std::string& stateName) {
  // Must come first: a later initialisation would run Evaluate and could replace the state set
  // here.
  EnsureInit();
  if (!states.empty() && stateName != defaultState &&
      std::none_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == stateName; }))
    Debug::LogWarning("Animator on '" + name() + "': no state named \"" + stateName + "\"");
  // An unknown name is warned about but still becomes the state.
  state_ = stateName;
  stateTime_ = 0.f;
}

// Only the clock advances here; states change through Evaluate and Play.
void Animator::Update() { stateTime_ += (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed; }

TL_REGISTER_TYPE(Animator)

}  // namespace engine
