#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"

// Holds the pipeline presets and camera settings the scene was made with;
// nothing reads them at run time.
class RenderPipelineSettings : public engine::Component {
 public:
  std::string defaultRenderPipelineAsset;
  std::string overrideRenderPipelineAsset;
  engine::Ref<engine::GameObject> cameraSettings;
  static void Reflect(engine::TypeBuilder<RenderPipelineSettings>& t);
};
