#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// Picks one of three render pipeline presets by the machine's memory.
class URPSetup : public engine::Component {
 public:
  std::string LED_renderPipeline;   // below 3100 MB
  std::string HED_renderPipeline;   // 3100 to 6300 MB
  std::string UHED_renderPipeline;  // above 6300 MB

  // The preset for a machine with `memoryMb` MB, and the log line that names its band.
  const std::string& PipelineFor(int memoryMb, std::string* logLine = nullptr) const;

  void Start() override;
  static void Reflect(engine::TypeBuilder<URPSetup>& t);
};
