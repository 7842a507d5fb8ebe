/*
 * Copies the frame just drawn into a new texture, and meets a missing world, a wrong moment or a
 * renderer without pixels in one way: a warning with the reason and a black texture, so the caller
 * never gets null.
 */
#include "platform/engine/render/ScreenCapture.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/RenderSystem.h"

namespace engine {

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  auto black = [](const std::string& why) {
    Debug::LogWarning("ScreenCapture.CaptureScreenshotAsTexture: " + why + "; the texture is black");
    auto t = std::make_shared<Texture2D>(Screen::width(), Screen::height());
    t->name = "Screenshot";
    t->Fill(Color::black());
    return t;
  };
  if (!World::Exists()) return black("no world is running");
  RenderSystem* sys = World::Get().FindSystem<RenderSystem>();
  bool drawn = sys && sys->lastRenderedFrame() == Time::frameCount;
  if (!World::inEndOfFramePhase || !drawn) {
    RenderSystem::Ensure();
    return black("call it at the end of a frame, after it has been drawn (wait for the end of the frame first)");
  }
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!RenderSystem::renderer().CaptureScreen(w, h, rgba)) return black("the renderer gave no pixels");
  auto t = std::make_shared<Texture2D>();
  t->name = "Screenshot";
  // The size comes from the renderer, not from Screen, because SetPixels accepts the buffer only
  // if it holds exactly w * h * 4 bytes.
  t->SetPixels(w, h, std::move(rgba));
  return t;
}

}  // namespace engine
