/*
 * Maps layer names to bit positions through one process-wide table of 32 strings, and builds masks
 * from those names. LoadNames and SetLayerName write into the table, and it goes back to the
 * default names when a world closes. Names in content are turned into bits while the content is
 * read, so the table has to be filled first: renaming a layer later does not change a mask already
 * read.
 */
#include "platform/engine/physics/LayerMask.h"

#include <array>
#include <charconv>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/ProcessState.h"

namespace engine {
namespace {
using NameTable = std::array<std::string, LayerMask::kLayerCount>;

// Start-up names the layers from the settings before each world; what a
// world names goes with it.
[[maybe_unused]] const bool kNamesReset = (ProcessState::ResetWhenWorldCloses(&LayerMask::ResetNames), true);

NameTable DefaultNames() {
  NameTable t;
  t[0] = "Default";
  t[1] = "TransparentFX";
  t[2] = "Ignore Raycast";
  t[4] = "Water";
  t[5] = "UI";
  return t;
}

// Built on the first call, so code that runs during static initialization can use the table too.
NameTable& Names() {
  static NameTable names = DefaultNames();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3 of
  // the default table.
  if (name.empty()) return -1;
  const NameTable& t = Names();
  // If two layers share a name, the lower index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (t[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[size_t(layer)];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer >= kLayerCount) {
    Debug::LogWarning("Layer index " + std::to_string(layer) + " is out of range 0..31; name \"" + name + "\" ignored");
    return;
  }
  Names()[size_t(layer)] = name;
}

bool LayerMask::LoadNames(const Json& names) {
  bool ok = true;
  auto set = [&ok](const std::string& key, const Json& entry, int layer) {
    if (!entry.is_string()) {
      Debug::LogWarning("Layer names: entry " + key + " is not a string; skipped");
      ok = false;
    } else if (layer < 0 || layer >= kLayerCount) {
      Debug::LogWarning("Layer names: layer " + key + " is out of range 0..31; skipped");
      ok = false;
    } else {
      Names()[size_t(layer)] = entry.get<std::string>();
    }
  };
  if (names.is_array()) {
    // A null entry keeps that layer's current name, so [null, "Tram"] changes layer 1 alone.
    for (size_t i = 0; i < names.size(); ++i)
      if (!names[i].is_null()) set(std::to_string(i), names[i], int(i));
  } else if (names.is_object()) {
    for (auto it = names.begin(); it != names.end(); ++it) {
      const std::string& key = it.key();
      int layer = -1;
      auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), layer);
      // The whole key has to be a number: "8" gives 8, while "8x" stops early and becomes -1,
      // which set rejects as out of range.
      if (err != std::errc() || end != key.data() + key.size()) layer = -1;
      set("\"" + key + "\"", it.value(), layer);
    }
  } else if (!names.is_null()) {
    Debug::LogWarning("Layer names: expected an object {\"8\": \"Name\"} or an array of names");
    return false;
  }
  return ok;
}

void LayerMask::ResetNames() { Names() = DefaultNames(); }

int LayerMask::BitOf(std::string_view name) {
  int layer = NameToLayer(name);
  if (layer < 0) {
    Debug::LogWarning("LayerMask.GetMask: no layer is named \"" + std::string(name) + "\"");
    return 0;
  }
  // The shift is unsigned so that layer 31 can reach the top bit; layer 4 gives 16.
  return int(1u << layer);
}

void FieldCodec<LayerMask>::Read(LayerMask& v, const Json& j, LoadContext& c) {
  auto bitOf = [&c](const Json& e) -> int {
    if (!e.is_string()) {
      c.Error("expected a layer name");
      return 0;
    }
    int layer = LayerMask::NameToLayer(e.get<std::string>());
    if (layer < 0) {
      c.Error("no layer is named \"" + e.get<std::string>() + "\"");
      return 0;
    }
    return int(1u << layer);
  };
  if (j.is_number_integer()) {
    v.value = int(j.get<long long>());
  } else if (j.is_string()) {
    v.value = bitOf(j);
  } else if (j.is_array()) {
    int mask = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(c, "[" + std::to_string(i) + "]");
      mask |= bitOf(j[i]);
    }
    v.value = mask;
  } else {
    // v keeps its earlier value here, whereas an unknown name sets the mask to 0.
    c.Error("expected a layer mask: a number, a layer name or an array of names");
  }
}

}  // namespace engine
