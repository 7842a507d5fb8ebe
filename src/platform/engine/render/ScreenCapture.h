#pragma once
#include <memory>

#include "platform/engine/render/Texture2D.h"

namespace engine {

class ScreenCapture {
 public:
  // The frame just drawn, as a new texture of the screen size. Only valid at
  // the end of a frame, after drawing (in a routine after
  // co_await WaitForEndOfFrame{}); anywhere else it logs a warning and gives
  // a black texture of the screen size.
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
};

}  // namespace engine
