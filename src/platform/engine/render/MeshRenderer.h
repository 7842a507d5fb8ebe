#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Material.h"

namespace engine {

// Draws the object's MeshFilter with its first material (white "Flat" when
// it has none).
class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;

  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on first use, so a
  // change does not reach other renderers.
  std::shared_ptr<Material> material();

  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  std::shared_ptr<Material> instance_;
};

}  // namespace engine
