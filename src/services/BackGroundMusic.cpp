#include "services/BackGroundMusic.h"

void BackGroundMusic::Awake() {
  if (backGroundMusic && backGroundMusic.get() != this) {
    // Switched off at once so that its source never starts a second copy.
    gameObject()->SetActive(false);
    engine::Object::Destroy(gameObject());
    return;
  }
  backGroundMusic = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void BackGroundMusic::Reflect(engine::TypeBuilder<BackGroundMusic>&) {}
