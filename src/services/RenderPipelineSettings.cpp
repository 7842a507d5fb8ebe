#include "services/RenderPipelineSettings.h"

void RenderPipelineSettings::Reflect(engine::TypeBuilder<RenderPipelineSettings>& t) {
  t.field("defaultRenderPipelineAsset", &RenderPipelineSettings::defaultRenderPipelineAsset)
      .field("overrideRenderPipelineAsset", &RenderPipelineSettings::overrideRenderPipelineAsset)
      .field("cameraSettings", &RenderPipelineSettings::cameraSettings);
}
