#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <vector>

#include "platform/desktop/gl/DrawBatcher.h"
#include "platform/desktop/gl/GlProgram.h"
#include "platform/desktop/gl/GpuMeshCache.h"
#include "platform/desktop/gl/ScreenCover.h"
#include "platform/engine/render/RenderScene.h"

namespace platform::desktop {

// Draws the 3D part of a frame for each camera: meshes lit by one
// directional light and the ambient colour under fog, the sky where they
// left the far plane showing, then blended surfaces and particles. Meshes
// that share a mesh and a drawing style go out as one instanced draw, each
// instance carrying its matrix and colours, so the number of draw calls
// follows the kinds of things on screen, not their count.
class GlScenePass {
 public:
  GlScenePass();
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  bool ready() const { return ready_; }
  // Culls, sorts and batches what each camera sees and hands the driver
  // the instance data: work that can run while the last frame is still
  // being drawn. Draw does it itself when it was not called first.
  void Prepare(const engine::RenderScene& scene, int width, int height);
  void Draw(const engine::RenderScene& scene, int width, int height);

  int drawCalls() const { return drawCalls_; }
  // Triangles sent to the driver in the last frame (before it drops back faces).
  int64_t triangles() const { return triangles_; }
  // Meshes (and chunks of large meshes) left out of the last frame for
  // lying outside every camera's view.
  int culled() const { return culled_; }
  // GPU copies of meshes kept, one per distinct mesh seen recently.
  size_t cachedMeshes() const { return meshes_.size(); }
  // Times a mesh was sent to the GPU (a new mesh or a changed version).
  uint64_t uploads() const { return meshes_.uploads(); }

 private:
  // Uniform locations, looked up once when the programs are built.
  struct MeshUniforms {
    GLint view, proj, cameraPos, lightDir, lightColor, ambient, unlit, fogMode, fogParams, fogColor;
  };

  void DrawCamera(const engine::RenderScene& scene, const engine::CameraView& cam, size_t index);
  void DrawSky(const engine::RenderScene& scene, const engine::CameraView& cam);
  void DrawCalls(const std::vector<DrawBatcher::Call>& calls);
  void DrawParticles(const engine::RenderScene& scene, const engine::CameraView& cam);
  void SetSceneUniforms(const engine::RenderScene& scene, const engine::CameraView& cam);

  bool ready_ = false;
  GlProgram meshProgram_, skyProgram_, particleProgram_;
  MeshUniforms mu_{};
  std::vector<GLuint> instanceVbos_;  // one per camera
  GLuint instanceVbo_ = 0;            // the camera's being drawn
  GLuint skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
  std::vector<GLushort> skyCells_;  // indices of the grid cells drawn this frame
  ScreenCover cover_;
  int width_ = 0, height_ = 0;
  GLuint quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
  GpuMeshCache meshes_;
  std::vector<DrawBatcher> batchers_;  // one per camera
  bool prepared_ = false;
  std::vector<float> particleData_;
  uint64_t frame_ = 0;
  float screenPixels_ = 0;
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
  int culled_ = 0;
  int fogMode_ = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
};

}  // namespace platform::desktop
