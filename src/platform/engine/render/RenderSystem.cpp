/*
 * Runs each frame through the active renderer as begin, draw, end, using a shared null renderer
 * when none is set.
 */
#include "platform/engine/render/RenderSystem.h"

#include "platform/engine/core/Screen.h"
#include "platform/engine/time/Time.h"

namespace engine {
namespace {
Renderer* g_renderer = nullptr;
NullRenderer& Fallback() {
  static NullRenderer r;
  return r;
}
}  // namespace

void RenderSystem::SetRenderer(Renderer* r) { g_renderer = r; }
Renderer& RenderSystem::renderer() { return g_renderer ? *g_renderer : Fallback(); }
RenderSystem& RenderSystem::Ensure() { return World::Get().GetSystem<RenderSystem>(); }

void RenderSystem::OnRender() {
  Renderer& r = renderer();
  r.BeginFrame(Screen::width(), Screen::height());
  // A renderer that does not want the full scene is spared the walk over all objects.
  r.DrawScene(RenderScene::Collect(!r.wantsFullScene()));
  r.EndFrame();
  lastFrame_ = Time::frameCount;
}

}  // namespace engine
