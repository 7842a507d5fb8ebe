#include "platform/web/window/WebCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

bool WebCanvas::Open(const char* selector, std::string& error) {
  selector_ = selector;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  attrs.antialias = false;
  // The browser may swap the drawing buffer out rather than copy it each
  // frame; the page's screenshots are of what it composited.
  attrs.preserveDrawingBuffer = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  context_ = emscripten_webgl_create_context(selector, &attrs);
  if (context_ <= 0) {
    error = "this browser gives the page no WebGL 2 (turned off, or no graphics driver)";
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  Update();
  return true;
}

WebCanvas::~WebCanvas() {
  if (context_) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::FixSize(int width, int height) {
  fixedWidth_ = width;
  fixedHeight_ = height;
  Update();
}

bool WebCanvas::Update() {
  emscripten_get_element_css_size(selector_.c_str(), &cssWidth_, &cssHeight_);
  int w = fixedWidth_, h = fixedHeight_;
  if (w <= 0 || h <= 0) {
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 3.0);
    w = std::max(1, int(std::lround(cssWidth_ * ratio)));
    h = std::max(1, int(std::lround(cssHeight_ * ratio)));
  }
  if (w == width_ && h == height_) return false;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(selector_.c_str(), w, h);
  return true;
}

}  // namespace platform::web
