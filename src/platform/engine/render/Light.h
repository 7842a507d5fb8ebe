#pragma once
#include <array>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class LightType { Directional, Point };
inline constexpr std::array<std::string_view, 2> kLightTypeNames{"Directional", "Point"};
ENGINE_NAMED_ENUM_CODEC(LightType, kLightTypeNames);

// A light of the scene. Directional lights shine along the object's forward
// axis; point lights spread from its position up to `range` metres.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;

  static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace engine
