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

// A spawner gone wrong: makes copies of one thing every frame, far more
// than any level places. The thing copied is a template, or a live object
// when no template is named.
class FrameSpawner : public Component {
 public:
  static inline std::string templatePath;
  static inline Ref<GameObject> original;
  static void Reflect(TypeBuilder<FrameSpawner>&) {}
  void Update() override {
    for (int i = 0; i < 512; ++i)
      if (!templatePath.empty())
        Instantiate(Resources::Load<Prefab>(templatePath));
      else
        Instantiate(original.get());
  }
};

// Copies the template it names as it starts, as a level manager builds its
// level or a tram manager its tram.
class CopyOnStart : public Component {
 public:
  std::string what;
  static void Reflect(TypeBuilder<CopyOnStart>& t) { t.field("what", &CopyOnStart::what); }
  void Start() override { Instantiate(Resources::Load<Prefab>(what)); }
};

// Copies its own object every frame.
class CopySelf : public Component {
 public:
  static void Reflect(TypeBuilder<CopySelf>&) {}
  void Update() override { Instantiate(gameObject()); }
};

class TemplateCopiesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<FrameSpawner>("FrameSpawner");
    RegisterType<CopyOnStart>("CopyOnStart");
    RegisterType<CopySelf>("CopySelf");
    dir = std::filesystem::temp_directory_path() / ("tramline-copies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources" / "LOOP");
    auto write = [this](const char* name, const std::string& json) {
      std::ofstream(dir / "Resources" / "LOOP" / (std::string(name) + ".json")) << json;
    };
    write("Echo", R"({"name": "Echo"})");
    auto copier = [](const char* name, const char* what) {
      return std::string(R"({"name": ")") + name + R"(", "children": [{"name": "Manager", "components": [)" +
             R"({"type": "CopyOnStart", "fields": {"what": ")" + what + R"("}}]}]})";
    };
    write("Self", copier("Self", "LOOP/Self"));
    write("A", copier("A", "LOOP/B"));
    write("B", copier("B", "LOOP/A"));
    write("Outer", copier("Outer", "LOOP/Self"));
    Application::SetContentPath(dir);
    Resources::ClearCache();
    PlayerErrors::SetOutput([this](const std::string& line) { stderrLines.push_back(line); });
  }
  void TearDown() override {
    FrameSpawner::templatePath.clear();
    FrameSpawner::original = nullptr;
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
    world.reset();
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
    stderrLines.clear();
    log.Clear();
    FrameSpawner::templatePath = c.templatePath;
    GameObject* first = nullptr;
    if (c.templatePath.empty()) {
      first = GameObject::Create("Echo");
      FrameSpawner::original = first;
    }
    GameObject::Create("Spawner")->AddComponent<FrameSpawner>();
    const std::string origin = c.templatePath.empty() ? world->GetSystem<TemplateCopies>().OriginOf(first)
                                                       : (dir / "Resources" / "LOOP" / "Echo.json").string();

    Frames(20);
    const size_t objects = world->AllObjects().size();
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit);
    EXPECT_LE(objects, limit + 3);
    Frames(10);
    EXPECT_EQ(world->AllObjects().size(), objects) << "nothing grows past the limit";
    ASSERT_EQ(stderrLines.size(), 1u) << "one report, not one a frame";
    EXPECT_TRUE(stderrLines[0].starts_with("error: ")) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(c.named), std::string::npos) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(std::to_string(limit) + " copies alive"), std::string::npos) << stderrLines[0];
    ASSERT_TRUE(PlayerErrors::FirstStop());

    // The limit counts live copies: destroyed ones make room again.
    int destroyed = 0;
    for (GameObject* g : world->AllObjects())
      if (g->name.find("(Clone)") != std::string::npos && destroyed < 100) {
        Object::Destroy(g);
        ++destroyed;
      }
    Frames(1);
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit - 100);
    Frames(1);
    EXPECT_EQ(world->GetSystem<TemplateCopies>().LiveCount(origin), limit);
  }
}

// A template that makes a copy of itself, directly or through another, when
// its copy starts or every frame: the copy that would repeat a template of
// its own chain is not made, one error names the template and the chain,
// and the game stops there instead of growing for ever.
TEST_F(TemplateCopiesTest, ATemplateThatInstantiatesItselfIsStoppedAtOnceNamingIt) {
  struct Case {
    const char* name;
    const char* first;   // the template the scene copies; null: a live object copying itself
    const char* named;   // the file in the error
    const char* chain;
    size_t copies;       // made before the loop closes
  };
  const Case cases[] = {
      {"itself as it starts", "LOOP/Self", "Self.json", "(Self -> Self)", 1},
      {"through another", "LOOP/A", "A.json", "(A -> B -> A)", 2},
      {"inside another template", "LOOP/Outer", "Self.json", "(Self -> Self)", 2},
      {"a live object every frame", nullptr, "the object \"Echo\"", "-> the object", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.reset();
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
    stderrLines.clear();
    const size_t before = world->AllObjects().size();
    if (c.first) {
      ASSERT_TRUE(Instantiate(Resources::Load<Prefab>(c.first)));
    } else {
      GameObject* echo = GameObject::Create("Echo");
      echo->AddComponent<CopySelf>();
      Frames(1);  // the scene's object copies itself once: that copy is the first
    }
    Frames(10);
    ASSERT_EQ(stderrLines.size(), 1u) << "one report, not one a frame";
    EXPECT_TRUE(stderrLines[0].starts_with("error: ")) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(c.named), std::string::npos) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find("instantiates itself"), std::string::npos) << stderrLines[0];
    EXPECT_NE(stderrLines[0].find(c.chain), std::string::npos) << stderrLines[0];
    EXPECT_TRUE(PlayerErrors::FirstStop());
    size_t clones = 0;
    for (GameObject* g : world->AllObjects()) clones += g->name.ends_with("(Clone)") ? 1 : 0;
    if (c.first) {
      EXPECT_EQ(clones, c.copies);
    } else {
      // The scene's object goes on copying (one a frame, which the limit
      // bounds); no copy copies again.
      EXPECT_LE(clones, 11u);
    }
    EXPECT_LT(world->AllObjects().size(), before + 40);
  }
}

}  // namespace
