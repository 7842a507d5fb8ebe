#pragma once
#include <SDL.h>

#include <string>

namespace platform::desktop {

struct WindowOptions {
  std::string title = "Tramline";
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool hidden = false;  // off-screen runs (tests, benchmarks)
};

// The game's SDL2 window with an OpenGL 3.3 core context and vsync.
class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with the reason in `error` when there is no display or no GL 3.3.
  bool Open(const WindowOptions& options, std::string& error);
  bool isOpen() const { return window_ != nullptr; }

  // Size of the drawable area in pixels (larger than the window on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  // Window coordinates (SDL's: top-left origin, Y down, window units) to
  // engine screen pixels (bottom-left origin, Y up).
  void ToScreen(int windowX, int windowY, float& x, float& y) const;
  // Switches full screen on or off; the drawable size follows, with or
  // without a window manager.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  void Swap();
  bool vsync() const { return vsync_; }
  SDL_Window* sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  SDL_Rect windowed_{0, 0, 0, 0};  // where the window stood before full screen
};

}  // namespace platform::desktop
