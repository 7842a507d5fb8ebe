#include "flow/LevelComplete.h"

void LevelComplete::Awake() { instance = this; }
void LevelComplete::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}
void LevelComplete::Reflect(engine::TypeBuilder<LevelComplete>& t) {
  t.field<&LevelComplete::follower>();
}

TL_REGISTER_TYPE(LevelComplete)
