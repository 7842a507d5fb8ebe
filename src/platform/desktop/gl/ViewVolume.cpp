#include "platform/desktop/gl/ViewVolume.h"

#include <cmath>

namespace platform::desktop {

WorldSphere SphereAround(const engine::Bounds& local, const engine::Matrix4x4& world) {
  float scale = 0;
  for (int col = 0; col < 3; ++col)
    scale = std::max(scale, engine::Vector3{world.at(0, col), world.at(1, col), world.at(2, col)}.magnitude());
  return {world.MultiplyPoint(local.center), local.extents.magnitude() * scale};
}

ViewVolume::ViewVolume(const engine::Matrix4x4& vp) {
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.f : 1.f;
    float len = 0;
    for (int c = 0; c < 4; ++c) {
      planes_[i][c] = vp.at(3, c) + sign * vp.at(row, c);
      if (c < 3) len += planes_[i][c] * planes_[i][c];
    }
    len = std::sqrt(len);
    for (float& v : planes_[i]) v /= len > 0 ? len : 1.f;
  }
}

bool ViewVolume::Sees(const WorldSphere& s) const {
  for (const auto& p : planes_)
    if (p[0] * s.center.x + p[1] * s.center.y + p[2] * s.center.z + p[3] < -s.radius) return false;
  return true;
}

}  // namespace platform::desktop
