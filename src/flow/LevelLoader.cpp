#include "flow/LevelLoader.h"

#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneManager.h"

void LevelLoader::Awake() { instance = this; }
void LevelLoader::OnDestroy() {
  // A newer loader may already have taken the slot in Awake, so only the current holder clears it.
  if (instance.get() == this) instance = nullptr;
}

void LevelLoader::LoadLevel(int sceneIndex) { StartCoroutine(LoadAsynchronously(sceneIndex)); }

float LevelLoader::SliderValue(float progress) { return engine::Mathf::Clamp01(progress / 0.9f); }

engine::Routine LevelLoader::LoadAsynchronously(int sceneIndex) {
  auto op = engine::SceneManager::LoadSceneAsync(sceneIndex);
  if (loadingScreen) loadingScreen->SetActive(true);
  while (!op->isDone()) {
    if (slider) slider->SetValue(SliderValue(op->progress));
    co_await engine::NextFrame{};
  }
}

void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t) {
  t.field<&LevelLoader::loadingScreen>()
      .field<&LevelLoader::slider>()
      .op<&LevelLoader::LoadLevel>();
}

TL_REGISTER_TYPE(LevelLoader)
