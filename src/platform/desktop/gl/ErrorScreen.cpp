#include "platform/desktop/gl/ErrorScreen.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/desktop/text/GlyphAtlas.h"

namespace platform::desktop {
namespace {

// The game's own faces, the title in its display face and the words in its
// text face, opened from where the system installs them rather than through
// the content folder, which may be what is broken; the system's default face
// where they are missing.
const std::vector<std::string> kTitleFaces = {"/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf",
                                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
const std::vector<std::string> kTextFaces = {"/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
                                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const std::vector<std::string> kFileFaces = {"/usr/share/fonts/truetype/lato/Lato-Black.ttf",
                                             "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};

constexpr SDL_Color kBackground{28, 34, 44, 255};
constexpr SDL_Color kAccent{214, 69, 65, 255};
constexpr SDL_Color kTitle{255, 255, 255, 255};
constexpr SDL_Color kBody{226, 231, 238, 255};
constexpr SDL_Color kFile{255, 214, 102, 255};
constexpr SDL_Color kMuted{150, 162, 178, 255};

struct SurfaceFreer {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

int WidthOf(OutlineFont& font, const std::string& text) { return font.WidthOf(DecodeUtf8(text)); }

// A line of text in one colour, its coverage as the alpha of each pixel.
Surface Rendered(OutlineFont& font, const std::string& line, SDL_Color color) {
  OutlineFont::Picture picture;
  if (!font.Draw(DecodeUtf8(line), picture) || picture.width == 0) return nullptr;
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return nullptr;
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  const Uint32 rgb = (Uint32(color.r) << 16) | (Uint32(color.g) << 8) | Uint32(color.b);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    for (int x = 0; x < picture.width; ++x)
      row[x] = rgb | (Uint32(picture.coverage[size_t(y) * size_t(picture.width) + size_t(x)]) << 24);
  }
  return s;
}

// Bytes of the UTF-8 sequence that starts at `i`.
size_t CharLength(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - i);
}

std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

ErrorPage PageFor(const engine::PlayerError& error) {
  ErrorPage page;
  page.title = "The game cannot go on";
  page.file = error.file;
  page.what = Capitalised(error.what) + ".";
  std::error_code ec;
  if (std::filesystem::is_directory(error.file, ec)) {
    // The data folder (another copy holds it): nothing to reinstall.
    page.label = "The game's folder:";
    page.hint = "Press any key or close the window to quit.";
  } else {
    page.label = "This file is missing or damaged:";
    page.hint = "Installing the game again should put its files right. Press any key or close the window to quit.";
  }
  return page;
}

std::vector<std::string> WrapLines(OutlineFont& font, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    // The next piece: a run of spaces, or up to and including a '/', or up
    // to the next space.
    size_t end = i;
    if (text[i] == ' ') {
      while (end < text.size() && text[end] == ' ') ++end;
    } else {
      while (end < text.size() && text[end] != ' ' && text[end] != '/') end += CharLength(text, end);
      if (end < text.size() && text[end] == '/') ++end;
    }
    std::string piece = text.substr(i, end - i);
    i = end;
    if (piece[0] == ' ') {
      if (!line.empty()) line += piece;
      continue;
    }
    if (WidthOf(font, line + piece) <= width) {
      line += piece;
      continue;
    }
    // Break before the piece, dropping the spaces the break falls on.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // A piece longer than a whole line is cut where it must be.
    for (size_t c = 0; c < piece.size();) {
      const size_t n = CharLength(piece, c);
      const std::string ch = piece.substr(c, n);
      if (!line.empty() && WidthOf(font, line + ch) > width) {
        lines.push_back(line);
        line.clear();
      }
      line += ch;
      c += n;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::unique_ptr<OutlineFont> OpenFirstFont(const std::vector<std::string>& files, int size, std::string& error) {
  error.clear();
  for (const std::string& file : files) {
    std::string why;
    if (auto font = OutlineFont::Open(file, size, false, false, why)) return font;
    error += (error.empty() ? "" : "; ") + file + ": " + why;
  }
  if (files.empty()) error = "no font file to try";
  return nullptr;
}

ErrorScreen::ErrorScreen(ErrorPage page) : page_(std::move(page)) {}

ErrorScreen::~ErrorScreen() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ErrorScreen::Paint(int width, int height, PngImage& out, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the window has no size";
    return false;
  }
  const int body = std::max(12, std::min(width, height * 9 / 16) / 24);
  std::string why;
  std::unique_ptr<OutlineFont> regular = OpenFirstFont(kTextFaces, body, why);
  std::unique_ptr<OutlineFont> title = regular ? OpenFirstFont(kTitleFaces, body * 8 / 5, why) : nullptr;
  std::unique_ptr<OutlineFont> path = title ? OpenFirstFont(kFileFaces, body, why) : nullptr;
  if (!path) {
    error = "no font can be opened: " + why;
    return false;
  }
  Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!canvas) {
    error = std::string("no surface to draw on: ") + SDL_GetError();
    return false;
  }
  const auto mapped = [&](SDL_Color c) { return SDL_MapRGBA(canvas->format, c.r, c.g, c.b, c.a); };
  SDL_FillRect(canvas.get(), nullptr, mapped(kBackground));
  const int margin = std::max(8, width / 12);
  const int textWidth = width - 2 * margin;
  SDL_Rect accent{0, 0, width, std::max(4, height / 80)};
  SDL_FillRect(canvas.get(), &accent, mapped(kAccent));

  int y = height / 7;
  auto write = [&](OutlineFont& font, const std::string& text, SDL_Color color, int indent = 0) {
    for (const std::string& line : WrapLines(font, text, textWidth - indent)) {
      Surface rendered = Rendered(font, line, color);
      if (rendered) {
        SDL_Rect at{margin + indent, y, rendered->w, rendered->h};
        SDL_BlitSurface(rendered.get(), nullptr, canvas.get(), &at);
      }
      y += font.lineSkip();
    }
  };
  const int titleTop = y;
  write(*title, page_.title, kTitle, body);  // beside the mark
  SDL_Rect mark{margin, titleTop, body / 2, y - titleTop};
  SDL_FillRect(canvas.get(), &mark, mapped(kAccent));
  y += body * 2;
  write(*regular, page_.label, kMuted);
  y += body / 3;
  write(*path, page_.file, kFile);
  y += body;
  write(*regular, page_.what, kBody);
  y = std::max(y + body * 2, height - height / 5);
  write(*regular, page_.hint, kMuted);

  out.width = width;
  out.height = height;
  out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  SDL_LockSurface(canvas.get());
  const auto* pixels = static_cast<const uint8_t*>(canvas->pixels);
  for (int row = 0; row < height; ++row)
    std::memcpy(&out.rgba[size_t(height - 1 - row) * size_t(width) * 4], pixels + size_t(row) * size_t(canvas->pitch),
                size_t(width) * 4);
  SDL_UnlockSurface(canvas.get());
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

bool ErrorScreen::Draw(DesktopWindow& window, std::string& error) {
  int width = 0, height = 0;
  window.DrawableSize(width, height);
  if (width != paintedWidth_ || height != paintedHeight_ || !texture_) {
    PngImage picture;
    if (!Paint(width, height, picture, error)) return false;
    if (!texture_) glGenTextures(1, &texture_);
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!complete) {
      error = "the picture cannot be copied into the window";
      return false;
    }
    paintedWidth_ = width;
    paintedHeight_ = height;
  }
  // A copy of the picture into the window: no shader to build, nothing of
  // the game's renderer to trust.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

bool ErrorScreen::Run(DesktopWindow& window, const std::string& screenshot, std::string& error) {
  // Presses made while the game was still running are not an answer to this screen.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_CONTROLLERDEVICEREMAPPED);
  SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
  bool dirty = true;
  for (;;) {
    if (dirty) {
      if (!Draw(window, error)) return false;
      if (!screenshot.empty()) {
        PngImage shot;
        int width = 0, height = 0;
        window.DrawableSize(width, height);
        shot.width = width;
        shot.height = height;
        shot.rgba.resize(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
        for (size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
        window.Swap();
        return WritePng(screenshot, shot, error);
      }
      window.Swap();
      dirty = false;
    }
    SDL_Event e;
    // Nothing moves on this screen: wait for the player rather than spin.
    if (!SDL_WaitEventTimeout(&e, 250)) continue;
    if (Dismisses(e)) return true;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      dirty = true;
  }
}

bool ErrorScreen::Dismisses(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return true;
    case SDL_KEYDOWN:
      return !e.key.repeat;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_FINGERDOWN:
      return true;
    case SDL_WINDOWEVENT:
      return e.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
      return false;
  }
}

void ShowNoticeInTitle(DesktopWindow& window, const std::vector<engine::PlayerError>& errors) {
  for (const engine::PlayerError& e : errors) {
    if (e.effect != engine::ErrorEffect::Degrades) continue;
    const std::string title = std::string(SDL_GetWindowTitle(window.sdl())) + " \u2014 " + e.what;
    SDL_SetWindowTitle(window.sdl(), title.c_str());
    return;
  }
}

}  // namespace platform::desktop
