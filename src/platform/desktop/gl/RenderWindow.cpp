#include "platform/desktop/gl/RenderWindow.h"

namespace platform::desktop {

bool OpenRenderWindow(const WindowOptions& options, RenderWindow& out, std::string& error) {
  if (!out.window.Open(options, error)) return false;
  out.renderer = std::make_unique<GlRenderer>();
  if (!out.renderer->ready()) {
    out.renderer.reset();
    error = "the OpenGL shaders did not build (see the warnings above)";
    return false;
  }
  return true;
}

}  // namespace platform::desktop
