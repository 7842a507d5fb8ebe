#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/render/RenderScene.h"

namespace engine {

// Turns the scene into pixels once a frame. The desktop front end provides
// the GL one; the null renderer draws nothing.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void BeginFrame(int width, int height) = 0;
  virtual void DrawScene(const RenderScene& scene) = 0;
  // The UI and overlays go on top here.
  virtual void EndFrame() {}
  // The frame just drawn as RGBA rows from the bottom up; false when there
  // is nothing to give.
  virtual bool CaptureScreen(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  // A renderer that only needs the cameras spares the walk over every object.
  virtual bool wantsFullScene() const { return true; }
};

// Draws nothing. A capture is the screen size filled with the clear colour
// of the frame's first camera (black without one).
class NullRenderer : public Renderer {
 public:
  void BeginFrame(int width, int height) override;
  void DrawScene(const RenderScene& scene) override;
  bool CaptureScreen(int& width, int& height, std::vector<uint8_t>& rgba) override;
  bool wantsFullScene() const override { return false; }

  int framesDrawn() const { return frames_; }

 private:
  int width_ = 0, height_ = 0;
  Color clear_ = Color::black();
  int frames_ = 0;
};

}  // namespace engine
