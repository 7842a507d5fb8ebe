#include "platform/engine/core/CoreTypes.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {
struct GameObjectOps {
  static void Reflect(TypeBuilder<GameObject>& t) { t.op<&GameObject::SetActive>(); }
};
}  // namespace

void RegisterCoreTypes() {
  TypeInfo& go = TypeRegistry::Get().Add("GameObject", typeid(GameObject).name());
  if (go.ops.empty()) {
    TypeBuilder<GameObject> b(go);
    GameObjectOps::Reflect(b);
  }
  RegisterType<Transform>("Transform");
}

}  // namespace engine
