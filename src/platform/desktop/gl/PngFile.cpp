#include "platform/desktop/gl/PngFile.h"

#include <png.h>

#include <cstring>

namespace platform::desktop {
namespace {

void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + size_t(y) * row;
    uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace

bool ReadPng(const std::string& path, PngImage& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = img.message[0] ? img.message : "cannot open the file";
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  // A picture this large is not a UI sprite; refusing it keeps a bad file
  // from asking for gigabytes.
  if (img.width == 0 || img.height == 0 || img.width > 8192 || img.height > 8192) {
    png_image_free(&img);
    error = "unsupported size " + std::to_string(img.width) + "x" + std::to_string(img.height);
    return false;
  }
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    error = img.message[0] ? img.message : "damaged image data";
    png_image_free(&img);
    return false;
  }
  out.width = int(img.width);
  out.height = int(img.height);
  out.rgba = std::move(pixels);
  FlipRows(out.rgba, out.width, out.height);
  return true;
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    error = "no pixels to write";
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(image.width);
  img.height = png_uint_32(image.height);
  img.format = PNG_FORMAT_RGBA;
  // A negative row stride writes the bottom-up rows top-down, as PNG wants.
  const png_int_32 stride = -png_int_32(image.width * 4);
  if (!png_image_write_to_file(&img, path.c_str(), 0, image.rgba.data(), stride, nullptr)) {
    error = img.message[0] ? img.message : "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace platform::desktop
