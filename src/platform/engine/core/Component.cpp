/*
 * Answers a component's questions about its object and forwards its routines, delayed calls and
 * enable changes to the world, which does the scheduling. Without a world these requests are
 * dropped: StartCoroutine gives back a handle with id 0, which tests false, and IsInvoking is
 * false. Results tied to the object fall back to fixed values while the component is unattached.
 */
#include "platform/engine/core/Component.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;


const std::string& Component::name() const {
  // Static because the function returns a reference, which must outlive the call when there is no
  // object to refer to.
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

std::string Component::DisplayName() const {
  return name() + " (" + (typeInfo() ? typeInfo()->name : std::string("Component")) + ")";
}

void Component::SetEnabled(bool on) {
  // Setting the current value again stops here, so the world hears of real changes and not of
  // repeats. The flag is stored before the notice, so code run by it reads the new state.
  if (!HasEnableSwitch() || enabled_ == on) return;
  enabled_ = on;
  if (World::Exists()) World::Get().OnEnabledChanged(this, on);
}

bool Component::isActiveAndEnabled() const {
  // The object's activeInHierarchy() covers the object's own pending destroy; a component queued
  // for destruction by itself needs the last test.
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyPending();
}

Coroutine Component::StartCoroutine(Routine routine) {
  if (!World::Exists()) return {};
  return World::Get().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(Coroutine c) {
  if (World::Exists()) World::Get().StopRoutine(c);
}

void Component::StopAllCoroutines() {
  if (World::Exists()) World::Get().StopRoutinesOf(this);
}

void Component::Invoke(const std::string& op, float seconds) {
  // A repeat rate of 0 makes this a single call; InvokeRepeating shares the same path with its own
  // rate.
  if (World::Exists()) World::Get().AddInvoke(this, op, seconds, 0.f);
}

void Component::InvokeRepeating(const std::string& op, float seconds, float repeatRate) {
  if (World::Exists()) World::Get().AddInvoke(this, op, seconds, repeatRate);
}

void Component::CancelInvoke() {
  if (World::Exists()) World::Get().CancelInvokes(this, nullptr);
}

void Component::CancelInvoke(const std::string& op) {
  if (World::Exists()) World::Get().CancelInvokes(this, &op);
}

bool Component::IsInvoking(const std::string& op) const {
  return World::Exists() && World::Get().HasInvoke(this, op);
}

}  // namespace engine
