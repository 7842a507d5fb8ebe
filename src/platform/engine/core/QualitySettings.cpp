/*
 * Holds the quality level, the two limits it sets and the render preset in one state behind a
 * mutex. Choosing a level overwrites both limits from its table row, so single adjustments must
 * come after SetQualityLevel. A reset registered during static initialisation brings back the top
 * level when a world closes.
 */
#include "platform/engine/core/QualitySettings.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/engine/core/ProcessState.h"

namespace engine {
namespace {

struct Level {
  const char* name;
  int mipmapLimit;
  int pixelLights;
};

// The row index is the level number, and names() returns the same order, so moving a row changes
// what a stored level means. Level 2, "Medium", gives mip limit 0 and one pixel light.
constexpr Level kLevels[] = {
    {"Very Low", 1, 0}, {"Low", 1, 0},  {"Medium", 0, 1},
    {"High", 0, 2},     {"Very High", 0, 3}, {"Ultra", 0, 4},
};
constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

// The level the game chose for this device, its texture and light limits and
// its render preset belong to the world that chose them.
[[maybe_unused]] const bool kQualityResets = (ProcessState::ResetWhenWorldCloses(&QualitySettings::Reset), true);

// The initial values match what Reset() restores: the last row and an empty preset.
struct State {
  std::mutex mutex;
  int level = kLevelCount - 1;
  int mipmapLimit = kLevels[kLevelCount - 1].mipmapLimit;
  int pixelLights = kLevels[kLevelCount - 1].pixelLights;
  std::string renderPipeline;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

int QualitySettings::globalTextureMipmapLimit() {
  std::lock_guard lock(S().mutex);
  return S().mipmapLimit;
}
void QualitySettings::SetGlobalTextureMipmapLimit(int limit) {
  std::lock_guard lock(S().mutex);
  S().mipmapLimit = std::max(0, limit);
}

int QualitySettings::pixelLightCount() {
  std::lock_guard lock(S().mutex);
  return S().pixelLights;
}
void QualitySettings::SetPixelLightCount(int count) {
  std::lock_guard lock(S().mutex);
  S().pixelLights = std::max(0, count);
}

std::string QualitySettings::renderPipeline() {
  std::lock_guard lock(S().mutex);
  return S().renderPipeline;
}
void QualitySettings::SetRenderPipeline(const std::string& preset) {
  std::lock_guard lock(S().mutex);
  S().renderPipeline = preset;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const Level& l : kLevels) out.emplace_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() {
  std::lock_guard lock(S().mutex);
  return S().level;
}

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
  // The stand-in renderer has nothing expensive to defer, so both forms apply
  // the level at once.
  std::lock_guard lock(S().mutex);
  State& s = S();
  // Clamping keeps the table lookups in bounds: 9 becomes 5, "Ultra" with 4 lights, and -1 becomes
  // 0, "Very Low" with mip limit 1 and none.
  s.level = std::clamp(level, 0, kLevelCount - 1);
  s.mipmapLimit = kLevels[s.level].mipmapLimit;
  s.pixelLights = kLevels[s.level].pixelLights;
}

// Takes no lock itself: both setters lock the mutex, which is not recursive.
void QualitySettings::Reset() {
  SetQualityLevel(kLevelCount - 1);
  SetRenderPipeline("");
}

}  // namespace engine
