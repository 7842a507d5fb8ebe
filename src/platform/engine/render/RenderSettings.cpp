#include "platform/engine/render/RenderSettings.h"

#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/ProcessState.h"

namespace engine {
namespace {
// Fog and light belong to the scenes of the world that set them.
[[maybe_unused]] const bool kRenderSettingsReset = (ProcessState::ResetWhenWorldCloses(&RenderSettings::Reset), true);
}  // namespace

// These values repeat the initialisers in the header; change both together.
void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.75f, 0.85f, 0.95f, 1.f};
  fogMode = FogMode::Linear;
  fogDensity = 0.01f;
  fogStartDistance = 30.f;
  fogEndDistance = 250.f;
  ambientLight = {0.45f, 0.5f, 0.6f, 1.f};
  skyboxColor = {0.55f, 0.75f, 0.95f, 1.f};
}

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 0.f;
  distance = std::max(0.f, distance);
  switch (fogMode) {
    case FogMode::Linear:
      // Avoids dividing by zero or a negative span: the fog becomes a hard step at the end
      // distance.
      if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.f : 0.f;
      // With the defaults, 140 m gives 110 / 220 = 0.5.
      return Mathf::Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
    case FogMode::Exponential:
      // Density 0.01 at 100 m gives 1 - e^-1, about 0.63.
      return 1.f - std::exp(-fogDensity * distance);
    case FogMode::ExponentialSquared: {
      float d = fogDensity * distance;
      // Thinner close by: density 0.01 at 50 m gives 0.22, against 0.39 for the plain exponential.
      return 1.f - std::exp(-d * d);
    }
  }
  return 0.f;
}

// Copies `fog` even when false, so a scene can also switch fog off.
void SceneRenderSettings::Apply() const {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::skyboxColor = skyboxColor;
}

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& t) {
  t.field<&SceneRenderSettings::fog>()
      .field<&SceneRenderSettings::fogColor>()
      .field<&SceneRenderSettings::fogMode>()
      .field<&SceneRenderSettings::fogDensity>()
      .field<&SceneRenderSettings::fogStartDistance>()
      .field<&SceneRenderSettings::fogEndDistance>()
      .field<&SceneRenderSettings::ambientLight>()
      .field<&SceneRenderSettings::skyboxColor>();
}

TL_REGISTER_TYPE(SceneRenderSettings)

}  // namespace engine
