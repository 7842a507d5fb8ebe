#pragma once
#include <string>
#include <vector>

namespace engine {

// The rendering quality the renderer honours. A quality level is a named
// preset; choosing one applies its texture mip limit and pixel light count,
// which the game may then adjust one by one. Safe to read from any thread.
class QualitySettings {
 public:
  // Mip levels skipped when textures are used: 0 full resolution, 1 half, ...
  static int globalTextureMipmapLimit();
  static void SetGlobalTextureMipmapLimit(int limit);

  static int pixelLightCount();
  static void SetPixelLightCount(int count);

  // Name of the render pipeline preset in use; empty is the default pipeline.
  static std::string renderPipeline();
  static void SetRenderPipeline(const std::string& preset);

  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  // Back to the start-up state (the top level, default pipeline); for tests.
  static void Reset();
};

}  // namespace engine
