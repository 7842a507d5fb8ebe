#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// The shape an object draws: a primitive by name ("Cube", "Capsule", ...)
// or a mesh asset, or a mesh that code generates.
class MeshFilter : public Component {
 public:
  std::string primitive;
  std::shared_ptr<Mesh> mesh;

  // `mesh` when set, else the named primitive; null when neither is usable.
  std::shared_ptr<Mesh> sharedMesh() const;
  void Awake() override;

  static void Reflect(TypeBuilder<MeshFilter>& t);
};

}  // namespace engine
