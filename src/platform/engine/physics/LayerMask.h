#pragma once
#include <string>
#include <string_view>

#include "platform/engine/content/Reflection.h"

namespace engine {

// A set of the 32 object layers, one bit per layer, and the project-wide
// table of layer names. Layers 0, 1, 2, 4 and 5 are named by default
// ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI").
struct LayerMask {
  static constexpr int kLayerCount = 32;
  int value = 0;

  LayerMask() = default;
  LayerMask(int v) : value(v) {}
  operator int() const { return value; }
  bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer) & 1; }

  // Mask of the named layers; an unknown name is reported and left out.
  template <class... Names>
  static int GetMask(const Names&... names) {
    int mask = 0;
    ((mask |= BitOf(std::string_view(names))), ...);
    return mask;
  }
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);

  static void SetLayerName(int layer, const std::string& name);
  // Names from settings: an object {"8": "Tram", ...} or an array indexed by
  // layer. Bad entries are reported and skipped; returns whether all were good.
  static bool LoadNames(const Json& names);
  // Back to the default names only.
  static void ResetNames();

 private:
  static int BitOf(std::string_view name);
};

// Content reads a mask as a number, a layer name, or an array of layer names.
template <>
struct FieldCodec<LayerMask> {
  static void Read(LayerMask& v, const Json& j, LoadContext& c);
  static Json Write(const LayerMask& v, SaveContext&) { return v.value; }
};

}  // namespace engine
