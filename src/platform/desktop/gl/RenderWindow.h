#pragma once
#include <memory>
#include <string>

#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/gl/GlRenderer.h"

namespace platform::desktop {

// The game's window with the renderer that draws into it. The renderer is
// destroyed first: its GL objects belong to the window's context.
struct RenderWindow {
  DesktopWindow window;
  std::unique_ptr<GlRenderer> renderer;
};

// Opens the window and builds the renderer in its context. False with the
// reason in `error` when there is no display, no OpenGL 3.3 or the game's
// shaders do not build (the driver's messages are logged as warnings).
bool OpenRenderWindow(const WindowOptions& options, RenderWindow& out, std::string& error);

}  // namespace platform::desktop
