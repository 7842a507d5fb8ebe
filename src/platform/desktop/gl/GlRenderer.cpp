#include "platform/desktop/gl/GlRenderer.h"

#include "platform/engine/core/World.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::desktop {

GlRenderer::GlRenderer() : scene_(std::make_unique<GlScenePass>()), ui_(std::make_unique<GlUiPass>()) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::ready() const { return scene_->ready() && ui_->ready(); }

void GlRenderer::BeginFrame(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glViewport(0, 0, width_, height_);
}

void GlRenderer::Present() {
  if (!pending_) return;
  pending_ = false;
  if (present_) present_();
}

void GlRenderer::DrawScene(const engine::RenderScene& scene) {
  // Batching runs while the rasterisers finish the frame before.
  scene_->Prepare(scene, width_, height_);
  Present();
  scene_->Draw(scene, width_, height_);
  // The rasterisers start on the 3D part while the UI is laid out.
  glFlush();
}

void GlRenderer::EndFrame() {
  // Controls get rounded corners: the look of a button, not of a panel.
  rounded_.clear();
  if (engine::World::Exists())
    for (auto* s : engine::World::Get().FindObjectsOfType<engine::Selectable>()) {
      rounded_.insert(s->gameObject()->GetInstanceID());
      if (auto* g = s->targetGraphic.get()) rounded_.insert(g->gameObject()->GetInstanceID());
    }
  ui_->Draw(engine::BuildUiDrawList(width_, height_), rounded_, width_, height_);
  GlProgram::ReleaseCompiler();
  // The rasterisers start on this frame now, not when it is shown.
  glFlush();
  pending_ = true;
}

bool GlRenderer::CaptureScreen(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (width_ <= 0 || height_ <= 0) return false;
  width = width_;
  height = height_;
  rgba.resize(size_t(width) * size_t(height) * 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The window has no use for alpha; a capture is an opaque picture.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::desktop
