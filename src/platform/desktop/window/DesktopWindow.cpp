#include "platform/desktop/window/DesktopWindow.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/desktop/window/BareX11Placement.h"
#include "platform/engine/core/Debug.h"

namespace platform::desktop {

DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::Open(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) engine::Debug::LogWarning(std::string("No vsync (") + SDL_GetError() + "); frames are paced by the clock");
  return true;
}

void DesktopWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void DesktopWindow::ToScreen(int wx, int wy, float& x, float& y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  DrawableSize(dw, dh);
  const float sx = ww > 0 ? float(dw) / float(ww) : 1.f, sy = wh > 0 ? float(dh) / float(wh) : 1.f;
  // Pixel centres, so a click on the top row lands inside the screen.
  x = (float(wx) + 0.5f) * sx;
  y = float(dh) - (float(wy) + 0.5f) * sy;
}

void DesktopWindow::SetFullscreen(bool on) {
  const bool was = fullscreen();
  if (on && !was) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine::Debug::LogWarning(std::string("Full screen could not be switched: ") + SDL_GetError());
    return;
  }
  if (on == was) return;
  // Without a window manager nobody answers SDL's request: the window is
  // sized to what SDL now reports, the display or the size it had before.
  SDL_Rect bounds = windowed_;
  if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
  if (!on && bounds.w <= 0) SDL_GetWindowSize(window_, &bounds.w, &bounds.h);
  PlaceWithoutWindowManager(window_, bounds);
}

bool DesktopWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform::desktop
