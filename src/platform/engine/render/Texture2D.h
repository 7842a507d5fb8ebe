#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"

namespace engine {

// RGBA pixels made at run time (a screen capture). Rows run bottom to top,
// as the screen's Y axis does. UI sprites wrap it with Sprite::Create.
class Texture2D : public Asset {
 public:
  Texture2D() = default;
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

  Color GetPixel(int x, int y) const;  // clear black outside the texture
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  // Replaces size and pixels; a buffer of the wrong length leaves the
  // texture empty and logs a warning.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  // Marks the pixels changed so a renderer uploads them again. With
  // `makeNoLongerReadable` the pixels are for the screen only: once a
  // renderer has uploaded them it lets the copy here go (a full-screen
  // capture is 2 MB), and from then on GetPixel gives clear black and
  // SetPixel and Fill change nothing; SetPixels still replaces the picture.
  void Apply(bool makeNoLongerReadable = false) {
    if (makeNoLongerReadable) readable_ = false;
    ++version_;
  }
  uint64_t version() const { return version_; }
  bool isReadable() const { return readable_; }
  // Frees the pixels once a renderer holds them (a texture no longer
  // readable only); the size stays.
  void ReleasePixels();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  bool readable_ = true;
};

}  // namespace engine
