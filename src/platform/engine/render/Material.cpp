#include "platform/engine/render/Material.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"

namespace engine {

void FieldCodec<NamedColors>::Read(NamedColors& v, const Json& j, LoadContext& c) {
  if (!j.is_object()) return c.Error("expected an object of colour properties, {\"_TintColor\": [r, g, b, a]}");
  // Loading replaces the whole set instead of merging; input that is no object leaves the old
  // values in place.
  v.values.clear();
  for (auto& [name, value] : j.items()) {
    LoadContext::Scope s(c, name);
    Color col;
    FieldCodec<Color>::Read(col, value, c);
    v.values[name] = col;
  }
}

Json FieldCodec<NamedColors>::Write(const NamedColors& v, SaveContext& c) {
  Json o = Json::object();
  for (auto& [name, col] : v.values) o[name] = FieldCodec<Color>::Write(col, c);
  return o;
}

ShaderStyle ShaderStyleNamed(const std::string& shader) {
  if (shader == "Unlit") return ShaderStyle::Unlit;
  if (shader == "Transparent") return ShaderStyle::Transparent;
  if (shader == "Additive") return ShaderStyle::Additive;
  if (shader == "Sky") return ShaderStyle::Sky;
  return ShaderStyle::Flat;
}

ShaderStyle Material::style() const {
  // The shader field is public and can be assigned directly, so each call compares names to notice
  // a change.
  if (shader != styleOf_) {
    styleOf_ = shader;
    style_ = ShaderStyleNamed(shader);
  }
  return style_;
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.field<&Material::shader>()
      .field<&Material::color>()
      .field<&Material::colors>()
      .field<&Material::renderQueue>();
}

Color Material::GetColor(const std::string& property) const {
  if (property == "_Color") return color;
  if (auto it = colors.values.find(property); it != colors.values.end()) return it->second;
  Debug::LogWarning("Material '" + name + "' has no colour property " + property);
  return Color::clear();
}

void Material::SetColor(const std::string& property, Color value) {
  if (property == "_Color")
    color = value;
  else
    colors.values[property] = value;
}

bool Material::HasProperty(const std::string& property) const {
  return property == "_Color" || colors.values.count(property) > 0;
}

const char* Material::mainColorProperty() const {
  switch (style()) {
    case ShaderStyle::Additive: return "_TintColor";
    case ShaderStyle::Sky: return "_Tint";
    default: return "_Color";
  }
}

Color Material::mainColor() const {
  auto it = colors.values.find(std::string_view(mainColorProperty()));
  // An additive material without "_TintColor" therefore draws with its plain color.
  return it != colors.values.end() ? it->second : color;
}

bool Material::transparent() const {
  // An explicit queue overrides the style: Flat at 3000 counts as transparent, Transparent at 2000
  // does not.
  if (renderQueue >= 0) return renderQueue >= 3000;
  return style() == ShaderStyle::Transparent || style() == ShaderStyle::Additive;
}

// Copies field by field, so a new field must be added here too. The style cache is left out
// because style() rebuilds it from the shader name.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>();
  m->SetTypeInfo(typeInfo());
  m->name = name + " (Instance)";
  m->path = path;
  m->shader = shader;
  m->color = color;
  m->colors = colors;
  m->renderQueue = renderQueue;
  return m;
}

TL_REGISTER_TYPE(Material)

}  // namespace engine
