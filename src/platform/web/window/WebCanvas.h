#pragma once
#include <emscripten/html5.h>

#include <string>

namespace platform::web {

// The page's canvas with a WebGL 2 context current on the page's thread.
// Its drawing buffer follows the canvas's size on the page times the
// device's pixel ratio, unless the run fixed a size (a driven run draws at
// the size the command line asked, as the native build does, and the page
// scales the picture to fit).
class WebCanvas {
 public:
  // False with the reason when the browser gives no WebGL 2 context.
  bool Open(const char* selector, std::string& error);
  ~WebCanvas();

  void FixSize(int width, int height);
  // Takes the canvas's size on the page now; true when the drawing buffer changed.
  bool Update();
  int width() const { return width_; }
  int height() const { return height_; }
  // The canvas's size on the page, in CSS pixels.
  double cssWidth() const { return cssWidth_; }
  double cssHeight() const { return cssHeight_; }
  const std::string& selector() const { return selector_; }

 private:
  std::string selector_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  int width_ = 0, height_ = 0;
  int fixedWidth_ = 0, fixedHeight_ = 0;
  double cssWidth_ = 0, cssHeight_ = 0;
};

}  // namespace platform::web
