// What a running game changes in process-wide state is put back when its
// world closes, so the next world (another session, the next test) starts as
// a fresh launch would.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/content/Settings.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/time/Time.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class ProcessStateTest : public WorldTest {};

TEST_F(ProcessStateTest, ClosingTheWorldPutsBackWhatTheGameChanged) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> atDefault;
  };
  const Case cases[] = {
      {"quality level", [] { QualitySettings::SetQualityLevel(0); },
       [] { return QualitySettings::GetQualityLevel() == int(QualitySettings::names().size()) - 1; }},
      {"render preset", [] { QualitySettings::SetRenderPipeline("low"); },
       [] { return QualitySettings::renderPipeline().empty(); }},
      {"fog", [] { RenderSettings::fog = true; }, [] { return !RenderSettings::fog; }},
      {"fog colour", [] { RenderSettings::fogColor = {1, 0, 0, 1}; },
       [] { return RenderSettings::fogColor.g > 0.5f; }},
      {"layer names", [] { LayerMask::SetLayerName(9, "Traffic"); },
       [] { return LayerMask::NameToLayer("Traffic") == -1; }},
      {"settings override", [] { Settings::Override("test.probe", 7); },
       [] { return Settings::GetInt("test.probe", -1) == -1; }},
      {"log switch", [] { Debug::SetEnabled(false); }, [] { return Debug::IsEnabled(); }},
      {"build kind", [] { Application::SetDevelopmentBuild(!Application::isDevelopmentBuild()); },
       [development = Application::isDevelopmentBuild()] { return Application::isDevelopmentBuild() == development; }},
      {"time scale and frame count",
       [this] {
         Time::timeScale = 0.5f;
         Frames(3);
       },
       [] { return Time::timeScale == 1 && Time::frameCount == 0 && Time::time == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_FALSE(c.atDefault()) << "the change took";
    world.reset();
    EXPECT_TRUE(c.atDefault());
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
  }
}

}  // namespace
