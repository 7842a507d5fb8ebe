#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
inline constexpr std::array<std::string_view, 4> kClearFlagNames{"Skybox", "SolidColor", "Depth", "Nothing"};
ENGINE_NAMED_ENUM_CODEC(CameraClearFlags, kClearFlagNames);

// A view of the scene on the whole screen. Cameras draw in order of `depth`,
// lowest first. Screen points are in pixels from the lower-left corner of
// the current screen size; their z is metres in front of the camera.
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in metres
  int cullingMask = -1;          // layers drawn, one bit per layer

  Camera();
  ~Camera() override;

  // The enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras on active objects, by depth.
  static std::vector<Camera*> allCameras();

  float aspect() const;
  // World to camera space: left-handed, +Z forward, camera at the origin.
  Matrix4x4 worldToCameraMatrix() const;
  // Camera space to clip space: x, y and z in -1..1 after dividing by w,
  // with w the distance in front of the camera (z = -1 at the near plane).
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 across the screen

  void OnEnable() override;

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  // Camera-space point for a viewport position (0..1) at `z` metres.
  Vector3 ViewportToCamera(float vx, float vy, float z) const;
};

}  // namespace engine
