/*
 * Stores an object's pose relative to its parent together with its links in the hierarchy. Only
 * local values are kept; world ones are worked out on demand through the chain of parents, so
 * there is no cache to refresh after a change, but the cost of a world getter grows with depth.
 * Euler and direction accessors are thin conversions over the quaternion ones.
 */
#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

// Picks whether a Translate offset or Rotate axes are read along the world's axes or the object's
// own.
enum class Space { World, Self };

// Position, rotation and scale of an object, and its place in the hierarchy.
class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  // Normalized on entry because the pose maths treats the stored quaternion as a pure rotation.
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Applies rotation alone, so the length of d is kept, unlike TransformVector, which applies
  // scale as well.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 d, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const;
  // Returns the live list: SetParent or SetSiblingIndex on a child alters it, so copy it before
  // looping over such calls.
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by name or by path "A/B" below this transform.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;

 protected:
  bool HasEnableSwitch() const override { return false; }

 private:
  friend class GameObject;
  // World clears parent_ and children_ directly when it shuts down.
  friend class World;
  friend class DestroyQueue;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  // Non-owning and null for a root. A child's parent_ and its entry in that parent's children_
  // must change together; World owns the objects.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
