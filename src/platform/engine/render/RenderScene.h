#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderSettings.h"

namespace engine {

// What a material looks like this frame.
struct SurfaceLook {
  ShaderStyle style = ShaderStyle::Flat;
  Color color = Color::white();  // the style's main colour
  Color rimColor = Color::clear();
  bool hasRim = false;
  bool transparent = false;
};

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  Matrix4x4 world;
  SurfaceLook look;
  int layer = 0;
  uint64_t objectId = 0;  // the drawing object's instance id
};

struct LightDraw {
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  Vector3 position;
  Vector3 direction{0, 0, 1};  // where the light shines
  float range = 10.f;
};

struct CameraView {
  std::string name;
  Matrix4x4 view;        // Camera::worldToCameraMatrix
  Matrix4x4 projection;  // Camera::projectionMatrix
  Vector3 position;
  Vector3 forward;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor;
  float depth = 0.f;
  int cullingMask = -1;
  float nearClip = 0.3f, farClip = 1000.f;
};

struct FogLook {
  bool enabled = false;
  Color color;
  FogMode mode = FogMode::Linear;
  float density = 0.f, start = 0.f, end = 0.f;
};

// One camera-facing square of a particle effect.
struct Billboard {
  Vector3 position;  // world space
  float size = 1.f;  // metres across
  Color color = Color::white();
};

struct BillboardBatch {
  std::vector<Billboard> particles;
  int layer = 0;
  bool additive = true;
};

// Something that draws camera-facing squares (particle systems).
class BillboardSource {
 public:
  virtual ~BillboardSource() = default;
  virtual void CollectBillboards(BillboardBatch& out) const = 0;
};

// Everything the renderer draws in one frame, as plain data: the desktop
// renderer turns it into GL calls, tests read it.
struct RenderScene {
  int width = 0, height = 0;        // screen pixels
  std::vector<CameraView> cameras;  // lowest depth first
  std::vector<MeshDraw> meshes;
  std::vector<LightDraw> lights;
  std::vector<BillboardBatch> particles;
  FogLook fog;
  Color ambient;
  Color sky;

  // Walks the active objects: enabled mesh renderers with a mesh, enabled
  // lights and cameras, live particles, and the render settings. With
  // `camerasOnly`, skips meshes, lights and particles.
  static RenderScene Collect(bool camerasOnly = false);
  static SurfaceLook LookOf(const class Material* m);
};

}  // namespace engine
