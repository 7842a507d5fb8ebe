/*
 * Computes world-space poses from stored local ones and edits the hierarchy links. World getters
 * recurse through parent_ up to the root, and world setters convert their argument into the
 * parent's space and store the local result, so moving a parent carries its children without
 * touching them. Sibling order lives in the parent's children_, or in the scene's roots_ for an
 * object with no parent, and SetParent keeps these lists, the object's scene_ and its active state
 * in step.
 */
#include "platform/engine/core/Transform.h"

#include <algorithm>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace engine {

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // The parent goes on the left so a point passes through this object's local transform before the
  // parent's.
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  q = q.normalized();
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  // Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled
  // parent the result approximates the true world scale.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  // Scale, then rotate, then translate: with scale 2, no rotation and local position (1,0,0), the
  // point (3,0,0) becomes (7,0,0).
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undoes TransformPoint from the outside in: the ancestors first, then this object's
  // translation, rotation and scale.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  // An axis with near-zero scale yields 0 instead of infinity or NaN, since the coordinate can't
  // be recovered there.
  auto safe = [](float s) { return std::fabs(s) < 1e-8f ? 0.f : 1.f / s; };
  return {v.x * safe(localScale_.x), v.y * safe(localScale_.y), v.z * safe(localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
  // Subtracting the image of the origin cancels translation and leaves rotation and scale applied.
  return TransformPoint(v) - TransformPoint(Vector3::zero());
}

void Transform::Translate(Vector3 d, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetPosition(position() + TransformDirection(d));
  else
    SetPosition(position() + d);
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes; the world branch multiplies on the
  // left to turn about the world's.
  if (relativeTo == Space::Self)
    localRotation_ = (localRotation_ * q).normalized();
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self)
    localRotation_ = (localRotation_ * q).normalized();
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-5 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-10f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Starts at newParent itself, so making an object its own parent is refused too. A cycle would
  // keep the recursive getters and root() from ending.
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) {
      Debug::LogWarning("SetParent: " + name() + " cannot become a child of its own descendant");
      return;
    }
  // World pose, active state and scene must be read before relinking, because they depend on the
  // old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = gameObject()->activeInHierarchy();
  GameObject* go = gameObject();
  Scene* oldScene = go->scene();

  if (parent_) {
    std::erase(parent_->children_, this);
  } else if (oldScene) {
    std::erase(oldScene->roots_, go);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    // A parented object gives up its own scene_, which is set again when it becomes a root.
    go->scene_ = nullptr;
  } else {
    // A detached object stays in the scene it was in and falls back to the active scene if it had
    // none.
    Scene* target = oldScene ? oldScene : (World::Exists() ? &World::Get().activeScene() : nullptr);
    go->scene_ = target;
    if (target) target->roots_.push_back(go);
  }
  if (worldPositionStays) {
    // parent_ is already the new one, so these setters convert the saved world pose into its
    // space.
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 2 under a parent scale of 4 gives local 0.5; a near-zero parent axis keeps the
    // world value instead of dividing.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  go->RefreshActiveInHierarchy();
  bool nowActive = go->activeInHierarchy();
  // Sent just when the effective state flipped, as when an active object moves under an inactive
  // parent.
  if (wasActive != nowActive && World::Exists()) World::Get().OnActiveChanged(go, nowActive);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= int(children_.size())) return nullptr;
  return children_[size_t(i)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  // Each pass consumes one path segment and descends one level, taking the first child of that
  // name: for "A/B" it finds A among the children, then B under A.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  // An empty path leaves cur at this, which counts as not found.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
  if (!list) {
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), gameObject());
    return int(it - s->roots_.begin());
  }
  auto it = std::find(list->begin(), list->end(), this);
  return int(it - list->begin());
}

void Transform::SetSiblingIndex(int i) {
  auto move = [i](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after removal: moving A in A, B, C to 1 gives B, A, C.
    // Out-of-range values clamp to the ends.
    int at = std::clamp(i, 0, int(list.size()));
    list.insert(list.begin() + at, item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* s = gameObject()->scene())
    move(s->roots_, gameObject());
}

// Relies on the clamp in SetSiblingIndex to turn the huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this, so a transform counts as a child of itself; a null other gives false.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

}  // namespace engine
