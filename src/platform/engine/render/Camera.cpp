#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/RenderSystem.h"

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.field<&Camera::fieldOfView>()
      .field<&Camera::nearClipPlane>()
      .field<&Camera::farClipPlane>()
      .field<&Camera::backgroundColor>()
      .field<&Camera::clearFlags>()
      .field<&Camera::depth>()
      .field<&Camera::orthographic>()
      .field<&Camera::orthographicSize>()
      .field<&Camera::cullingMask>();
}

namespace {
// Every camera alive, in the order they were made. Looking cameras up is done
// every frame (the renderer, the main camera); walking every component of
// the world for them cost more than the rest of a headless frame.
std::vector<Camera*>& Living() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// Enabled cameras on active objects, in the order a walk over the world
// meets them.
std::vector<Camera*> Enabled() {
  std::vector<Camera*> out;
  if (!World::Exists()) return out;
  for (Camera* c : Living()) {
    const GameObject* go = c->gameObject();
    if (go && !go->destroyPending() && go->activeInHierarchy() && c->enabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->gameObject()->worldOrder() < b->gameObject()->worldOrder(); });
  return out;
}
}  // namespace

Camera::Camera() { Living().push_back(this); }
Camera::~Camera() { std::erase(Living(), this); }

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  auto cams = Enabled();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

void Camera::OnEnable() { RenderSystem::Ensure(); }

float Camera::aspect() const {
  int w = Screen::width(), h = Screen::height();
  return h > 0 && w > 0 ? float(w) / float(h) : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Quaternion inv = Quaternion::Inverse(transform()->rotation());
  // Solving p = R * c + t for c gives inv * p + inv * -t, hence the negated position turned by the
  // inverse rotation.
  Vector3 t = inv * -transform()->position();
  return Matrix4x4::TRS(t, inv, Vector3::one());
}

Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p;
  // Keeps near above zero and pushes far past near, since both projections divide by f - n.
  float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  float a = aspect();
  if (orthographic) {
    float s = std::max(1e-4f, orthographicSize);
    p.at(0, 0) = 1.f / (s * a);
    p.at(1, 1) = 1.f / s;
    p.at(2, 2) = 2.f / (f - n);
    p.at(2, 3) = -(f + n) / (f - n);
    return p;
  }
  float cot = 1.f / std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad * 0.5f);
  p.at(0, 0) = cot / a;
  p.at(1, 1) = cot;
  // With n = 1 and f = 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 /
  // 3 = 1.
  p.at(2, 2) = (f + n) / (f - n);
  p.at(2, 3) = -2.f * f * n / (f - n);
  p.at(3, 2) = 1.f;
  p.at(3, 3) = 0.f;
  return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = worldToCameraMatrix().MultiplyPoint(world);
  float a = aspect();
  float nx, ny;
  if (orthographic) {
    float s = std::max(1e-4f, orthographicSize);
    nx = v.x / (s * a);
    ny = v.y / s;
  } else {
    float cot = 1.f / std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad * 0.5f);
    // Avoids dividing by zero in the camera's own plane. Points further behind keep a negative z,
    // which mirrors x and y, so callers must check the returned z.
    float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    nx = v.x * cot / a / z;
    ny = v.y * cot / z;
  }
  return {(nx + 1.f) * 0.5f, (ny + 1.f) * 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * float(Screen::width()), vp.y * float(Screen::height()), vp.z};
}

Vector3 Camera::ViewportToCamera(float vx, float vy, float z) const {
  float nx = vx * 2.f - 1.f, ny = vy * 2.f - 1.f;
  float a = aspect();
  if (orthographic) {
    float s = std::max(1e-4f, orthographicSize);
    return {nx * s * a, ny * s, z};
  }
  float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad * 0.5f);
  // At 90 degrees, aspect 2 and z = 10, viewport (1, 0.5) gives nx = 1, ny = 0 and the point (20,
  // 0, 10).
  return {nx * z * tanHalf * a, ny * z * tanHalf, z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
  Vector3 c = ViewportToCamera(screen.x / w, screen.y / h, screen.z);
  return transform()->rotation() * c + transform()->position();
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  Vector3 farther = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.f});
  // The points are one metre of depth apart, so off the screen centre their difference is longer
  // than one.
  return Ray(nearPoint, farther - nearPoint);
}

TL_REGISTER_TYPE(Camera)

}  // namespace engine
