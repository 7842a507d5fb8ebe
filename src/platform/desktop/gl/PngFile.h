#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::desktop {

// PNG files through libpng, as RGBA rows from the bottom up (the screen's
// and the engine textures' order).
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// False with the reason in `error` for a missing, unreadable or damaged file.
bool ReadPng(const std::string& path, PngImage& out, std::string& error);
bool WritePng(const std::string& path, const PngImage& image, std::string& error);

}  // namespace platform::desktop
