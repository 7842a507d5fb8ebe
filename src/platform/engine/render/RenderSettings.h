#pragma once
#include <array>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
inline constexpr std::array<std::string_view, 3> kFogModeNames{"Linear", "Exponential", "ExponentialSquared"};
ENGINE_NAMED_ENUM_CODEC(FogMode, kFogModeNames);

// The look of the whole scene: fog, ambient light and the sky behind
// everything. Game code switches fog on and off between menus and play.
struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor{0.75f, 0.85f, 0.95f, 1.f};
  static inline FogMode fogMode = FogMode::Linear;
  static inline float fogDensity = 0.01f;       // exponential modes
  static inline float fogStartDistance = 30.f;  // linear mode, metres
  static inline float fogEndDistance = 250.f;
  static inline Color ambientLight{0.45f, 0.5f, 0.6f, 1.f};
  static inline Color skyboxColor{0.55f, 0.75f, 0.95f, 1.f};
  // Back to the defaults above.
  static void Reset();
  // How much fog covers a point `distance` metres from the camera, 0..1.
  static float FogFactor(float distance);
};

// Carries a scene's render settings in content; applied when it is enabled.
class SceneRenderSettings : public Component {
 public:
  bool fog = false;
  Color fogColor = RenderSettings::fogColor;
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStartDistance = 30.f;
  float fogEndDistance = 250.f;
  Color ambientLight = RenderSettings::ambientLight;
  Color skyboxColor = RenderSettings::skyboxColor;

  void OnEnable() override { Apply(); }
  void Apply() const;

  static void Reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace engine
