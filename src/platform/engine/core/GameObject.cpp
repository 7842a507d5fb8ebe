/*
 * Creates objects, attaches their components and keeps the tree's active flags current. Create
 * takes an object from the world, places it under its parent and then registers its transform;
 * later components go through Attach, which links, registers and finally activates them. A change
 * to an active flag is pushed down the tree before the world is told. The static searches scan the
 * world's object list and skip inactive objects.
 */
#include "platform/engine/core/GameObject.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace engine {

// The transform is linked by hand as the first component, and ReplaceTransform relies on it being
// at index 0. This skips Attach and its registration, which Create does once the object has its
// place in the tree.
GameObject::GameObject(std::string n) : name(std::move(n)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->SetTypeInfo(TypeOfCpp(typeid(Transform).name()));
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  World& w = World::Get();
  // A child gets no scene of its own, since scene() climbs to the root to find it.
  GameObject* go = w.NewObject(name, parent ? nullptr : &w.activeScene());
  if (parent) go->transform()->SetParent(parent, false);
  w.RegisterComponent(go->transform_);
  return go;
}

// Reads the parent's cached flag, so a parent must be refreshed before its children. An unchanged
// result ends the descent, because children depend on this object through that flag alone. With
// A/B/C and B switched off, deactivating A changes A, finds B already false and never visits C.
void GameObject::RefreshActiveInHierarchy() {
  GameObject* p = Parent();
  bool now = activeSelf_ && (!p || p->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : components_) c->objectRunning_ = now && !destroyPending_;
  for (Transform* t : transform_->children()) t->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the switch changes but the effective state does not: before and after
  // are both false and the world gets no notice. The switch still counts when the parent is
  // activated later.
  bool before = activeInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  bool after = activeInHierarchy();
  if (before != after && World::Exists()) World::Get().OnActiveChanged(this, after);
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->Parent()) g = g->Parent();
  return g->scene_;
}

std::string GameObject::Path() const {
  std::string p = name;
  for (const GameObject* g = Parent(); g; g = g->Parent()) p = g->name + "/" + p;
  return p;
}

GameObject* GameObject::Parent() const {
  Transform* p = transform_ ? transform_->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> out;
  if (!transform_) return out;
  out.reserve(transform_->children().size());
  for (Transform* t : transform_->children()) out.push_back(t->gameObject());
  return out;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.isComponent || !type.factory) {
    Debug::LogWarning("AddComponent: \"" + type.name + "\" is not a component type");
    return nullptr;
  }
  std::unique_ptr<Object> o = type.factory();
  auto* c = dynamic_cast<Component*>(o.get());
  if (!c) return nullptr;
  // Ownership moves over after the cast has succeeded; on a failed cast the first pointer still
  // owns the object and frees it.
  o.release();
  Attach(std::unique_ptr<Component>(c), &type, type.callbacks);
  return c;
}

// The component's fields are filled in before the world sees it, because activation can run its
// callbacks at once. On an inactive object, or while lifecycle calls are suppressed, it is
// registered but not activated here.
void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint8_t callbacks) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->callbacks_ = callbacks;
  raw->objectRunning_ = activeInHierarchy();
  if (type) raw->SetTypeInfo(type);
  components_.push_back(std::move(c));
  if (World::Exists()) {
    World& w = World::Get();
    w.RegisterComponent(raw);
    if (!w.lifecycleSuppressed() && activeInHierarchy()) w.ActivateComponent(raw);
  }
}

// The old transform is freed when slot 0 is overwritten, so its children and its parent's list are
// redirected first. The parent's entry is replaced in place, which keeps the sibling order.
// Pointers to the old transform held elsewhere are invalid afterwards.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  t->gameObject_ = this;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->children_ = old->children_;
  for (Transform* child : t->children_) child->parent_ = t.get();
  if (t->parent_)
    for (auto& sib : t->parent_->children_)
      if (sib == old) sib = t.get();
  transform_ = t.get();
  components_[0] = std::move(t);
  if (World::Exists()) World::Get().RegisterComponent(transform_);
}

void GameObject::SendMessage(const std::string& op, const Arg& arg) {
  bool any = false;
  // Looping over a separate list lets an operation add components without disturbing the loop;
  // those added during the call do not get this message.
  auto snapshot = GetComponents<Component>();
  for (Component* c : snapshot) {
    const TypeInfo* t = c->typeInfo();
    if (!t || !t->FindOp(op)) continue;
    // Set before the call, so an operation that fails is reported with its own error and not also
    // as a missing receiver.
    any = true;
    std::string err;
    if (!CallOp(c, op, arg, &err)) Debug::LogWarning("SendMessage " + op + ": " + err);
  }
  if (!any) Debug::LogWarning("SendMessage " + op + " has no receiver on " + name);
}

GameObject* GameObject::Find(std::string_view name) {
  if (!World::Exists()) return nullptr;
  // A name with a slash is compared with the full path, and one leading slash is dropped: "/A/B"
  // finds "A/B". A plain "B" matches at any depth, and the first match in the world's list wins.
  bool isPath = name.find('/') != std::string_view::npos;
  for (GameObject* g : World::Get().AllObjects()) {
    if (!g->activeInHierarchy()) continue;
    if (isPath ? g->Path() == name || (name.front() == '/' && g->Path() == name.substr(1)) : g->name == name)
      return g;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  if (!World::Exists()) return nullptr;
  for (GameObject* g : World::Get().AllObjects())
    if (g->activeInHierarchy() && g->tag == tag) return g;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (!World::Exists()) return out;
  for (GameObject* g : World::Get().AllObjects())
    if (g->activeInHierarchy() && g->tag == tag) out.push_back(g);
  return out;
}

// Keeps the registry lookup out of the header, whose templates pass just the typeid name.
const TypeInfo* GameObject::RegisteredTypeOfName(const char* mangled) { return TypeOfCpp(mangled); }

}  // namespace engine
