#include "services/URPSetup.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/SystemInfo.h"

// Both limits belong to the middle band: 3099 gives LED, 3100 and 6300 give HED, 6301 gives UHED.
// The result refers to a field of this component, so it must not outlive it.
const std::string& URPSetup::PipelineFor(int memoryMb, std::string* logLine) const {
  if (memoryMb < 3100) {
    if (logLine) *logLine = "In < 3100";
    return LED_renderPipeline;
  }
  if (memoryMb <= 6300) {
    if (logLine) *logLine = "In < 6300";
    return HED_renderPipeline;
  }
  if (logLine) *logLine = "In >  6300";
  return UHED_renderPipeline;
}

void URPSetup::Start() {
  std::string line;
  const std::string& preset = PipelineFor(engine::SystemInfo::systemMemorySize(), &line);
  engine::Debug::Log(line);
  // The renderer keeps one pipeline for the graphics settings and the quality level alike.
  engine::QualitySettings::SetRenderPipeline(preset);
}

void URPSetup::Reflect(engine::TypeBuilder<URPSetup>& t) {
  t.field<&URPSetup::LED_renderPipeline>()
      .field<&URPSetup::HED_renderPipeline>()
      .field<&URPSetup::UHED_renderPipeline>();
}

TL_REGISTER_TYPE(URPSetup)
