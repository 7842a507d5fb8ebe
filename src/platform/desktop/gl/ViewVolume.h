#pragma once
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Bounds.h"

namespace platform::desktop {

// A sphere around a mesh (or a part of one) placed in the world.
struct WorldSphere {
  engine::Vector3 center;
  float radius = 0.f;
};

// Bounds given in a mesh's own space, seen through the object's matrix: the
// sphere through the box's corners, grown by the largest axis scale.
WorldSphere SphereAround(const engine::Bounds& local, const engine::Matrix4x4& world);

// The six planes of a camera's view volume (Gribb and Hartmann), to leave
// out what the camera cannot see before the driver spends time on it.
class ViewVolume {
 public:
  explicit ViewVolume(const engine::Matrix4x4& viewProjection);
  bool Sees(const WorldSphere& s) const;

 private:
  float planes_[6][4];
};

// Whether a camera with culling mask `mask` draws what is on `layer`; an
// object on no layer the mask can name is always drawn.
inline bool LayerVisible(int layer, int mask) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

}  // namespace platform::desktop
