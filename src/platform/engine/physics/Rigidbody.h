#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// A body that moves its object's colliders. Bodies are not simulated: every
// body is moved by its owner (kinematic), so `isKinematic` and `useGravity`
// are kept for content only. A collider on this object or below it counts
// as moving, which is what trigger events need.
class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;

  Vector3 position() const;
  Quaternion rotation() const;
  // Teleport the object.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  // Move the object to this pose; overlaps are reported at the next physics step.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

 protected:
  bool HasEnableSwitch() const override { return false; }
};

}  // namespace engine
