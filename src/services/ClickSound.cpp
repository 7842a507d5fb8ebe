#include "services/ClickSound.h"

void ClickSound::Awake() {
  if (buttonClickSound && buttonClickSound.get() != this) {
    // Switched off at once so that its source never starts a second copy.
    gameObject()->SetActive(false);
    engine::Object::Destroy(gameObject());
    return;
  }
  buttonClickSound = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void ClickSound::Reflect(engine::TypeBuilder<ClickSound>&) {}

TL_REGISTER_TYPE(ClickSound)
