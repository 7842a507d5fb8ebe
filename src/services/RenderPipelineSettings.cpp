#include "services/RenderPipelineSettings.h"

void RenderPipelineSettings::Reflect(engine::TypeBuilder<RenderPipelineSettings>& t) {
  t.field<&RenderPipelineSettings::defaultRenderPipelineAsset>()
      .field<&RenderPipelineSettings::overrideRenderPipelineAsset>()
      .field<&RenderPipelineSettings::cameraSettings>();
}

TL_REGISTER_TYPE(RenderPipelineSettings)
