#include "platform/desktop/gl/TextureCache.h"

#include "platform/desktop/gl/PngFile.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/render/Texture2D.h"

namespace platform::desktop {

void UploadRgba(GlTexture& tex, int width, int height, const uint8_t* rgba) {
  if (!tex.id) glGenTextures(1, &tex.id);
  glBindTexture(GL_TEXTURE_2D, tex.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  tex.width = width;
  tex.height = height;
}

TextureCache::~TextureCache() {
  for (auto& [_, t] : files_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (auto& [_, e] : runtime_)
    if (e.tex.id) glDeleteTextures(1, &e.tex.id);
}

const GlTexture* TextureCache::File(const std::string& relative) {
  auto it = files_.find(relative);
  if (it != files_.end()) return it->second.id ? &it->second : nullptr;
  GlTexture& tex = files_[relative];

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(engine::Application::contentPath(), ec);
  fs::path full = fs::weakly_canonical(root / relative, ec);
  auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (ec || r != root.end()) {
    engine::Debug::LogWarning("UI image \"" + relative + "\" is outside the content folder; drawn as a flat colour");
    return nullptr;
  }
  PngImage img;
  std::string error;
  if (!ReadPng(full.string(), img, error)) {
    engine::Debug::LogWarning("UI image \"" + relative + "\" cannot be loaded (" + error +
                              "); drawn as a flat colour");
    return nullptr;
  }
  UploadRgba(tex, img.width, img.height, img.rgba.data());
  return &tex;
}

const GlTexture* TextureCache::Runtime(const std::shared_ptr<engine::Asset>& asset) {
  auto* t2d = dynamic_cast<engine::Texture2D*>(asset.get());
  if (!t2d || t2d->width() <= 0 || t2d->height() <= 0) return nullptr;
  auto found = runtime_.find(asset.get());
  const bool current =
      found != runtime_.end() && found->second.source.lock() == asset && found->second.version == t2d->version();
  if (!current) {
    // A texture no longer readable has let its pixels go once uploaded; a
    // cache that never saw them has nothing to show.
    if (t2d->pixels().size() != size_t(t2d->width()) * size_t(t2d->height()) * 4) return nullptr;
    RuntimeEntry& e = runtime_[asset.get()];
    e.source = asset;
    e.version = t2d->version();
    UploadRgba(e.tex, t2d->width(), t2d->height(), t2d->pixels().data());
    if (!t2d->isReadable()) t2d->ReleasePixels();
  }
  return &runtime_[asset.get()].tex;
}

void TextureCache::DropUnused() {
  for (auto it = runtime_.begin(); it != runtime_.end();) {
    if (it->second.source.expired()) {
      if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
      it = runtime_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::desktop
