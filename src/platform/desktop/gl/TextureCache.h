#pragma once
#include "platform/desktop/gl/GlApi.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/core/Asset.h"

namespace platform::desktop {

struct GlTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
};

// GL copies of the pictures UI images show: PNG files under the content
// folder, loaded on first use, and textures made at run time (screen
// captures), uploaded again when they change. A file that cannot be used is
// reported once and the image draws as its flat colour.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // Null when the file is missing, outside the content folder or not a PNG.
  const GlTexture* File(const std::string& contentRelativePath);
  // Null for anything but a Texture2D with pixels (or uploaded here before
  // it let them go).
  const GlTexture* Runtime(const std::shared_ptr<engine::Asset>& texture);
  // Deletes the GL copies of run-time textures nothing holds any more (the
  // capture behind an earlier win panel): the driver keeps 2 MB for a
  // full-screen one, which would otherwise stay until another is drawn.
  void DropUnused();

 private:
  struct RuntimeEntry {
    std::weak_ptr<engine::Asset> source;
    uint64_t version = 0;
    GlTexture tex;
  };
  std::unordered_map<std::string, GlTexture> files_;  // id 0: failed, do not retry
  std::unordered_map<const engine::Asset*, RuntimeEntry> runtime_;
};

// Creates (or refills) a GL texture from bottom-up RGBA rows.
void UploadRgba(GlTexture& tex, int width, int height, const uint8_t* rgba);

}  // namespace platform::desktop
