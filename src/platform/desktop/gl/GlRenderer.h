#pragma once
#include <functional>
#include <memory>
#include <unordered_set>

#include "platform/desktop/gl/GlScenePass.h"
#include "platform/desktop/gl/GlUiPass.h"
#include "platform/engine/render/Renderer.h"

namespace platform::desktop {

// The desktop renderer: the scene through OpenGL 3.3 core, then the UI on
// top. Needs a current GL context for its whole life.
class GlRenderer : public engine::Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // False when the shaders did not build (the driver's reasons are logged).
  bool ready() const;

  void BeginFrame(int width, int height) override;
  void DrawScene(const engine::RenderScene& scene) override;
  void EndFrame() override;
  bool CaptureScreen(int& width, int& height, std::vector<uint8_t>& rgba) override;

  // How a finished frame reaches the screen (the window's swap). With one
  // set, a frame is shown when the next one is ready to draw, so the game's
  // work on the next frame runs while the rasterisers finish this one.
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }
  // Shows the last frame now if it is still waiting.
  void Present();

  // Draw calls of the last frame, 3D and UI together.
  int drawCalls() const { return scene_->drawCalls() + ui_->drawCalls(); }
  const GlScenePass& scenePass() const { return *scene_; }
  const GlUiPass& uiPass() const { return *ui_; }

 private:
  std::unique_ptr<GlScenePass> scene_;
  std::unique_ptr<GlUiPass> ui_;
  std::unordered_set<uint64_t> rounded_;
  std::function<void()> present_;
  bool pending_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::desktop
