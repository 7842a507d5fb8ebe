#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/core/WorldLocal.h"

// Loads a scene behind a loading screen whose slider shows the progress.
class LevelLoader : public engine::Component {
 public:
  static inline engine::WorldRef<LevelLoader> instance;

  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::Slider> slider;

  void LoadLevel(int sceneIndex);
  engine::Routine LoadAsynchronously(int sceneIndex);
  // The slider's value for a load progress: progress / 0.9, clamped to 0..1.
  static float SliderValue(float progress);

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<LevelLoader>& t);
};
