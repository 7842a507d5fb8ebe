#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Variant.h"

namespace engine {

class Scene;
class Transform;

class GameObject : public Object {
 public:
  // New objects go into the active scene (or under `parent`).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  std::string DisplayName() const override { return name; }

  // The object's own switch; it can be true while an inactive ancestor keeps activeInHierarchy()
  // false.
  bool activeSelf() const { return activeSelf_; }
  // Kept up to date on SetActive and SetParent, so asking costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyPending_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform* transform() const { return transform_; }
  Scene* scene() const;
  // Path from the root, "Root/Child/Grandchild".
  std::string Path() const;

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    // The callback bits are worked out from T at compile time, where the other overload takes them
    // from the TypeInfo. If the type lookup gives null, the component is attached without type
    // info and SendMessage passes it by. Awake may already have run when this returns.
    Attach(std::move(c), RegisteredTypeOf<T>(), CallbacksOverriddenBy<T>());
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);

  // Returns the first match in component order, or null. The object keeps ownership of the result.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
    return out;
  }
  // Searches this object, then each child's whole branch in turn. Unless includeInactive is set,
  // an inactive object cuts off its entire branch, and calling this on one gives null.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : Children())
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(includeInactive, out);
    return out;
  }
  // Starts with this object itself and climbs to the root, without looking at active flags.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->Parent())
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every component of this object that has it.
  void SendMessage(const std::string& op, const Arg& arg = {});

  // Active objects only; `name` may be a path "A/B/C" from a root.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Engine use.
  GameObject* Parent() const;
  // Returns a new list, so the caller's loop is unaffected when children are added or moved
  // meanwhile.
  std::vector<GameObject*> Children() const;
  void ReplaceTransform(std::unique_ptr<Transform> t);
  static const TypeInfo* RegisteredTypeOfName(const char* mangled);

 // Where the object stands in the world's list of objects: a walk over the
  // world meets objects with lower numbers first.
  size_t worldOrder() const { return worldSlot_; }

 private:
  friend class World;
  friend class Transform;
  // Private because the world owns the objects and frees them through its list; use Create to make
  // one.
  explicit GameObject(std::string name);
  template <class T>
  static const TypeInfo* RegisteredTypeOf() {
    return RegisteredTypeOfName(typeid(T).name());
  }
  // Appends to one shared list, parents before their children, with the same cut-off at inactive
  // objects as GetComponentInChildren.
  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : Children()) child->CollectInChildren<T>(includeInactive, out);
  }
  void Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint8_t callbacks);
  // Recomputes the cached active-in-hierarchy flag of this object and below.
  void RefreshActiveInHierarchy();

  friend class DestroyQueue;
  friend class LifecycleDispatch;
  bool activeSelf_ = true;
  // Equals activeSelf_ combined with the parent's value of this flag, or activeSelf_ alone for a
  // root. A pending destroy is not stored here; activeInHierarchy() adds that test.
  bool activeInHierarchy_ = true;
  // Separate from the pending mark, which is set when a destroy is queued. This one is set when
  // teardown reaches the object, and it keeps overlapping trees in a batch from taking it twice.
  bool dying_ = false;       // being torn down in the current destroy batch
  size_t worldSlot_ = 0;     // index in the world's object list
  // Points at the transform owned by components_[0]; both must change together.
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children follow their root
  // Teardown runs each object's OnDisable and OnDestroy calls in this order.
  std::vector<std::unique_ptr<Component>> components_;
};

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// These forwards return null while the component has no object.
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
