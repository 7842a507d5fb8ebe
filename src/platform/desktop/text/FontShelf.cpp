#include "platform/desktop/text/FontShelf.h"

#include <filesystem>

#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

bool IsAllowedFontPath(const std::string& file) {
  // Content names its fonts inside the content folder, as every other path
  // it holds, or among the fonts the system has installed.
  if (file.empty() || file.front() != '/') return engine::Resources::IsSafePath(file);
  const std::string systemFonts = "/usr/share/fonts/";
  if (!file.starts_with(systemFonts) || file.find('\0') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(file))
    if (part == "..") return false;
  return true;
}

OutlineFont* FontShelf::Open(const std::string& file, int size, bool bold, bool italic) {
  const auto key = std::make_tuple(file, bold, italic);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  std::string error;
  std::unique_ptr<OutlineFont> f = OutlineFont::Open(file, size, bold, italic, error);
  if (!f) {
    if (!reported_[file]) {
      reported_[file] = true;
      engine::Debug::LogWarning("Font \"" + file + "\" cannot be opened (" + error +
                                "); texts using it fall back to the default font");
    }
    return nullptr;
  }
  return (fonts_[key] = std::move(f)).get();
}

OutlineFont* FontShelf::FontFor(const std::string& contentFile, engine::FontStyle style, int size) {
  const bool bold = style == engine::FontStyle::Bold || style == engine::FontStyle::BoldAndItalic;
  const bool italic = style == engine::FontStyle::Italic || style == engine::FontStyle::BoldAndItalic;
  OutlineFont* font = nullptr;
  if (!contentFile.empty() && !IsAllowedFontPath(contentFile)) {
    if (!reported_[contentFile]) {
      reported_[contentFile] = true;
      engine::Debug::LogWarning("Font \"" + contentFile +
                                "\" is refused: a font is a file inside the content folder or one of the system's "
                                "fonts; texts using it fall back to the default font");
    }
  } else if (!contentFile.empty()) {
    font = Open(contentFile.front() == '/' ? contentFile
                                           : (engine::Application::contentPath() / contentFile).string(),
                size, bold, italic);
  }
  if (!font) font = Open(bold ? kBold : kRegular, size, false, italic);
  if (!font && bold) font = Open(kRegular, size, true, italic);
  return font;
}

}  // namespace platform::desktop
