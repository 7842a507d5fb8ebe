#include "platform/engine/render/MeshFilter.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"

namespace engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.field<&MeshFilter::primitive>().field<&MeshFilter::mesh>();
}

std::shared_ptr<Mesh> MeshFilter::sharedMesh() const {
  if (mesh) return mesh;
  return primitive.empty() ? nullptr : Mesh::GetPrimitive(primitive);
}

void MeshFilter::Awake() {
  // For a valid name this lookup also builds the shared primitive; a filter with neither setting
  // stays silent.
  if (mesh || primitive.empty() || Mesh::GetPrimitive(primitive)) return;
  std::string names;
  for (auto& n : Mesh::PrimitiveNames()) names += (names.empty() ? "" : ", ") + n;
  Debug::LogWarning("MeshFilter on '" + name() + "': no primitive named \"" + primitive + "\" (one of " + names +
                    "); it draws nothing");
}

TL_REGISTER_TYPE(MeshFilter)

}  // namespace engine
