/*
 * Registers the two built-in types, GameObject and Transform, with the type registry; World's
 * constructor calls it.
 */
#include "platform/engine/CoreTypes.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {
struct GameObjectOps {
  static void Reflect(TypeBuilder<GameObject>& t) { t.op("SetActive", &GameObject::SetActive); }
};
}  // namespace

void RegisterCoreTypes() {
  TypeInfo& go = TypeRegistry::Get().Add("GameObject", typeid(GameObject).name());
  // Registration runs again for a later World, so SetActive is added only once.
  if (go.ops.empty()) {
    TypeBuilder<GameObject> b(go);
    GameObjectOps::Reflect(b);
  }
  TypeInfo& t = RegisterType<Transform>("Transform");
  t.isTransform = true;
}

}  // namespace engine
