#pragma once
#include "platform/engine/core/GameObject.h"

// The tram screens show and hide what their scene fields point at; a field
// left empty in the scene, or pointing at something already gone, is skipped.
namespace screens {

inline void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// A component's object.
template <class C>
void Show(const engine::Ref<C>& c, bool on) {
  if (c && c->gameObject()) c->gameObject()->SetActive(on);
}
inline void ShowObject(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace screens
