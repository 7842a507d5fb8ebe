#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// Named colour properties of a material ("_TintColor", "_RimColor", "_Tint").
struct NamedColors {
  std::map<std::string, Color, std::less<>> values;  // looked up by literal without a copy
};

// The shading styles the renderer knows, resolved from a material's shader name.
enum class ShaderStyle : uint8_t { Flat, Unlit, Transparent, Additive, Sky };
// "Flat" for a name the renderer does not know.
ShaderStyle ShaderStyleNamed(const std::string& shader);

template <>
struct FieldCodec<NamedColors> {
  static void Read(NamedColors& v, const Json& j, LoadContext& c);
  static Json Write(const NamedColors& v, SaveContext& c);
};

// How a surface looks: a shading style and its colour properties. Loaded as
// {"type": "Material", "fields": {"shader": "Flat", "color": [1, 0, 0],
//  "colors": {"_RimColor": "#ffcc00"}}}. Materials are shared: a change is
// seen by every renderer that uses the material.
class Material : public Asset {
 public:
  // Shading styles the renderer knows: "Flat" (lit, opaque), "Unlit",
  // "Transparent" (lit, blended by alpha), "Additive" (glow; main colour
  // "_TintColor"), "Sky" (main colour "_Tint"). Others draw as "Flat".
  std::string shader = "Flat";
  Color color = Color::white();  // the "_Color" property
  NamedColors colors;
  int renderQueue = -1;  // -1 takes the style's default

  // "_Color" is `color`; any other name is a named property. Reading a
  // property the material lacks logs a warning and gives clear black.
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, Color value);
  bool HasProperty(const std::string& property) const;

  // The colour the style draws with: "_TintColor" for additive, "_Tint" for
  // sky, "_Color" otherwise (falling back to `color` when the property is unset).
  Color mainColor() const;
  const char* mainColorProperty() const;
  bool transparent() const;
  // The style `shader` names, worked out again only when the name changes.
  ShaderStyle style() const;

  // A copy that can be changed on its own (a renderer's own material).
  std::shared_ptr<Material> Clone() const;

  static void Reflect(TypeBuilder<Material>& t);

 private:
  mutable std::string styleOf_ = "Flat";
  mutable ShaderStyle style_ = ShaderStyle::Flat;
};

}  // namespace engine
