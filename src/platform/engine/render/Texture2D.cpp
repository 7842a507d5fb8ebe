#include "platform/engine/render/Texture2D.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/Debug.h"

namespace engine {
namespace {
// Adding 0.5 rounds to the nearest value, as the cast only cuts off: 0.5 gives 127.5 + 0.5 = 128,
// and 1 gives 255.5, cut to 255.
uint8_t Byte(float v) { return uint8_t(Mathf::Clamp01(v) * 255.f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::clear();
  const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  p[0] = Byte(c.r);
  p[1] = Byte(c.g);
  p[2] = Byte(c.b);
  p[3] = Byte(c.a);
}

void Texture2D::Fill(Color c) {
  uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = px[i % 4];
}

void Texture2D::ReleasePixels() {
  if (!readable_) std::vector<uint8_t>().swap(pixels_);
}

void Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    Debug::LogWarning("Texture2D '" + name + "': " + std::to_string(rgba.size()) + " bytes do not make " +
                      std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels");
    width_ = height_ = 0;
    pixels_.clear();
    return;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Apply();
}

TL_REGISTER_TYPE(Texture2D)

}  // namespace engine
