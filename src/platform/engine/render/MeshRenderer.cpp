#include "platform/engine/render/MeshRenderer.h"

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.field<&MeshRenderer::materials>(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
  instance_ = nullptr;
}

std::shared_ptr<Material> MeshRenderer::material() {
  // The slot is compared too: if other code has replaced materials[0], the earlier copy is stale
  // and a new one is made.
  if (instance_ && !materials.empty() && materials[0] == instance_) return instance_;
  instance_ = materials.empty() || !materials[0] ? std::make_shared<Material>() : materials[0]->Clone();
  if (materials.empty())
    materials.push_back(instance_);
  else
    materials[0] = instance_;
  return instance_;
}

TL_REGISTER_TYPE(MeshRenderer)

}  // namespace engine
