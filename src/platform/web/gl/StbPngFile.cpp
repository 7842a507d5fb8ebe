// PNG files in the web build, read with stb_image and written with
// stb_image_write (Debian's libstb), behind the desktop renderer's PngFile.
#include <algorithm>
#include <cstring>

#include "platform/desktop/gl/PngFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform::desktop {

bool ReadPng(const std::string& path, PngImage& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable PNG file (") + (why ? why : "unknown") + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(size_t(w) * size_t(h) * 4);
  // Bottom row first, as the engine's textures are.
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(out.rgba.data() + size_t(h - 1 - y) * row, pixels + size_t(y) * row, row);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
  const size_t row = size_t(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() < row * size_t(image.height)) {
    error = "the image has no pixels";
    return false;
  }
  // stb writes the top row first; the last row of the buffer is the top.
  const unsigned char* last = image.rgba.data() + row * size_t(image.height - 1);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, last, -int(row))) {
    error = "the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace platform::desktop
