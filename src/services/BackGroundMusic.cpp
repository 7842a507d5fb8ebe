#include "services/BackGroundMusic.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/prefs/PlayerPrefs.h"

void BackGroundMusic::Awake() {
  if (backGroundMusic && backGroundMusic.get() != this) {
    // Switched off at once so that its source never starts a second copy.
    gameObject()->SetActive(false);
    engine::Object::Destroy(gameObject());
    return;
  }
  backGroundMusic = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  // The music starts with the first screen, before the settings' manager
  // exists: it plays at the stored volume, or not at all when muted.
  if (auto* src = GetComponent<engine::AudioSource>()) {
    src->volume = engine::PlayerPrefs::GetFloat("music", src->volume);
    src->mute = engine::PlayerPrefs::GetInt("musicmuted", 0) == 1;
  }
}

void BackGroundMusic::Reflect(engine::TypeBuilder<BackGroundMusic>&) {}

TL_REGISTER_TYPE(BackGroundMusic)
