#pragma once
#include "platform/engine/core/World.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

// Draws the frame through the active renderer in the render phase. Created
// by the first enabled camera (or Ensure) in each world.
class RenderSystem : public EngineSystem {
 public:
  // The renderer used from now on, owned by the caller; null goes back to
  // the null renderer.
  static void SetRenderer(Renderer* r);
  static Renderer& renderer();
  static RenderSystem& Ensure();

  void OnRender() override;
  // The frame number of the last frame drawn (0 before the first).
  int lastRenderedFrame() const { return lastFrame_; }
  int order() const override { return 100; }  // after other render-phase work

 private:
  int lastFrame_ = 0;
};

}  // namespace engine
