/*
 * Draws nothing, but remembers the frame size and the first camera's clear colour, which a capture
 * returns as a flat image.
 */
#include "platform/engine/render/Renderer.h"

namespace engine {

void NullRenderer::BeginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  clear_ = Color::black();
}

void NullRenderer::DrawScene(const RenderScene& scene) {
  ++frames_;
  // Without a camera the black set in BeginFrame stays.
  if (scene.cameras.empty()) return;
  const CameraView& c = scene.cameras.front();
  clear_ = c.clearFlags == CameraClearFlags::Skybox ? scene.sky : c.backgroundColor;
  clear_.a = 1.f;
}

bool NullRenderer::CaptureScreen(int& width, int& height, std::vector<uint8_t>& rgba) {
  width = width_;
  height = height_;
  // Adding 0.5 rounds to nearest: 0.5 becomes 128.
  auto byte = [](float v) { return uint8_t(Mathf::Clamp01(v) * 255.f + 0.5f); };
  uint8_t px[4] = {byte(clear_.r), byte(clear_.g), byte(clear_.b), byte(clear_.a)};
  rgba.resize(size_t(width_) * size_t(height_) * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = px[i % 4];
  return true;
}

}  // namespace engine
