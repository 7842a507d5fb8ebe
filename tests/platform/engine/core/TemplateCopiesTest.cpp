/*
 * Lets components copy themselves every frame and checks that the number of live copies stops at
 * the limit. One loop runs the same steps for copies of a template file and copies of a live
 * object, each in a new world. It reads the count per origin from TemplateCopies and the report
 * from lines captured through PlayerErrors, then destroys some copies to see the count fill up
 * again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/content/TemplateCopies.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/PlayerErrors.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Makes one more copy of what it belongs to every frame, as a broken
// template would: its template's, or its own object's when it has none.
class FrameReplicator : public Component {
 public:
  // Static, so all copies share it, and it must be set before the first frame of a case. TearDown
  // clears it so that the choice does not leak into another test.
  static inline std::string templatePath;
  static void Reflect(TypeBuilder<FrameReplicator>&) {}
  void Update() override {
    if (!templatePath.empty())
      Instantiate(Resources::Load<Prefab>(templatePath));
    else
      Instantiate(gameObject());
  }
};

class TemplateCopiesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The template below names its component by this string, so the type must be registered before
    // the template is instantiated.
    RegisterType<FrameReplicator>("FrameReplicator");
    dir = std::filesystem::temp_directory_path() / ("tramline-copies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources" / "LOOP");
    std::ofstream(dir / "Resources" / "LOOP" / "Echo.json")
        << R"({"name": "Echo", "components": [{"type": "FrameReplicator"}]})";
    Application::SetContentPath(dir);
    Resources::ClearCache();
    PlayerErrors::SetOutput([this](const std::string& line) { stderrLines.push_back(line); });
  }
  void TearDown() override {
    FrameReplicator::templatePath.clear();
    // The output callback captures this fixture, so it is removed before the fixture goes away.
    PlayerErrors::SetOutput(nullptr);
    Application::SetContentPath({});
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
    WorldTest::TearDown();
  }
  std::filesystem::path dir;
  std::vector<std::string> stderrLines;
};

TEST_F(TemplateCopiesTest, CopiesMadeEveryFrameStopAtTheLimitWithOneErrorAndResumeWhenSomeAreGone) {
  struct Case {
    const char* name;
    std::string templatePath;
    std::string named;  // in the error
  };
  const Case cases[] = {
      {"a template", "LOOP/Echo", "Echo.json"},
      {"a live object", "", "the object \"Echo\""},
  };
  const size_t limit = TemplateCopies::kMaxLiveCopies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting first destroys the old world before the new one is built; a plain assignment would
    // construct the new one while the old still existed.
    world.reset();
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
    stderrLines.clear();
    log.Clear();
    FrameReplicator::templatePath = c.templatePath;
    GameObject* first = c.templatePath.empty() ? GameObject::Create("Echo") : nullptr;
    if (first) first->AddComponent<FrameReplicator>();
    else first = Instantiate(Resources::Load<Prefab>(c.templatePath));
    ASSERT_TRUE(first);
    // Copies are counted per origin. For a template the key is the path of its file; for a live
    // object the system is asked for it.
    const std::string origin = c.templatePath.empty() ? world->GetSystem<TemplateCopies>().OriginOf(first)
                                                       : (dir / "Resources" / "LOOP" / "Echo.json").string();

    // Every copy copies again: the count doubles each frame until it hits the limit.
    Frames(20);
    const size_t objects = world->AllObjects().size();
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit);
    // The margin leaves room for objects that are not copies, such as the live original made with
    // Create.
    EXPECT_LE(objects, limit + 2);
    Frames(10);
    EXPECT_EQ(world->AllObjects().size(), objects) << "nothing grows past the limit";
    ASSERT_EQ(stderrLines.size(), 1u) << "one report, not one a frame";
    EXPECT_TRUE(stderrLines[0].starts_with("error: ")) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(c.named), std::string::npos) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(std::to_string(limit) + " copies alive"), std::string::npos) << stderrLines[0];
    ASSERT_TRUE(PlayerErrors::FirstStop());

    // The limit counts live copies: destroyed ones make room again.
    int destroyed = 0;
    // The name suffix picks out copies and leaves the original of the live-object case alone, so
    // it can go on copying.
    for (GameObject* g : world->AllObjects())
      if (g->name.find("(Clone)") != std::string::npos && destroyed < 100) {
        Object::Destroy(g);
        ++destroyed;
      }
    Frames(1);
    // The destroyed copies still fill the count while this frame's updates run, so nothing new is
    // made and exactly 100 places are free afterwards. The next frame fills them.
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit - 100);
    Frames(1);
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit);
  }
}

}  // namespace
