#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/SceneManager.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterRecorders();
    Journal().clear();
    dir = std::filesystem::temp_directory_path() / ("tramline-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    // A scene's place in this list is its build index: First is 0, Second is 1 and Bad is 2.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Scenes/First.json", "Scenes/Second.json", "Scenes/Bad.json"]})";
    std::ofstream(dir / "Scenes" / "First.json")
        << R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder", "fields": {"label": "keeper"}}]},
                           {"name": "Level", "components": [{"type": "Recorder", "fields": {"label": "level"}}]}]})";
    std::ofstream(dir / "Scenes" / "Second.json")
        << R"({"objects": [{"name": "Menu", "components": [{"type": "Recorder", "fields": {"label": "menu"}}]}]})";
    // The component type is not one that gets registered, so building X has to fail partway
    // through the load.
    std::ofstream(dir / "Scenes" / "Bad.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    Application::SetContentPath(dir);
    // The cache and the scene manager hold static state that outlives a test, so both start afresh
    // here.
    Resources::ClearCache();
    SceneManager::Reset();
  }
  void TearDown() override {
    Application::SetContentPath({});
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
    WorldTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsPersistentObjects) {
  SceneManager::LoadScene(0);
  Frames(1);
  ASSERT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  Object::DontDestroyOnLoad(GameObject::Find("Keeper"));
  // A Ref turns false once its object is destroyed; a raw pointer could not be tested after the
  // next load.
  Ref<GameObject> level = GameObject::Find("Level");

  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_FALSE(level);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "keeper.OnDestroy"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "level.OnDestroy"), 1);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadScene(0);
  Frames(1);
  auto op = SceneManager::LoadSceneAsync(1);
  // This is set before any frame runs, so the load has no chance to activate first.
  op->allowSceneActivation = false;
  bool completed = false;
  op->completed = [&](AsyncOperation&) { completed = true; };
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(GameObject::Find("Level"), nullptr);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
  EXPECT_EQ(GameObject::Find("Level"), nullptr);
}

TEST_F(SceneTest, ABadSceneOrIndexIsReportedAndLeavesNothingHalfBuilt) {
  // The build list has three entries, so index 7 lies outside it.
  SceneManager::LoadScene(7);
  Frames(1);
  EXPECT_TRUE(log.Contains(LogType::Error, "build index 7"));
  SceneManager::LoadScene(2);
  Frames(1);
  EXPECT_TRUE(log.Contains(LogType::Error, "unknown component type"));
  EXPECT_EQ(GameObject::Find("X"), nullptr);
}

// A reload builds what the scene file holds at that moment: a change of the
// same length as before, a file gone bad and a repaired one all show at the
// next load.
TEST_F(SceneTest, AReloadBuildsWhatTheSceneFileHoldsNow) {
  auto write = [&](const char* text) { std::ofstream(dir / "Scenes" / "Second.json", std::ios::trunc) << text; };
  SceneManager::LoadScene(1);
  Frames(1);
  Ref<GameObject> first = GameObject::Find("Menu");
  ASSERT_TRUE(first);
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_FALSE(first) << "the reload built new objects";
  EXPECT_NE(GameObject::Find("Menu"), nullptr);

  write(R"({"objects": [{"name": "Mane", "components": [{"type": "Recorder", "fields": {"label": "menu"}}]}]})");
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_EQ(GameObject::Find("Menu"), nullptr);
  EXPECT_NE(GameObject::Find("Mane"), nullptr);

  write(R"({"objects": [{"name": "Menu",)");
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_TRUE(log.Contains(LogType::Error, "malformed JSON"));
  EXPECT_NE(GameObject::Find("Mane"), nullptr) << "a scene that cannot be read leaves the current one";

  write(R"({"objects": [{"name": "Menu"}]})");
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
  EXPECT_EQ(GameObject::Find("Mane"), nullptr);
}

}  // namespace

// The parsed templates of levels left behind go from the cache; what the
// ending scene asked for, or what something still holds, stays the same object.
TEST_F(SceneTest, ALoadReleasesTemplatesTheEndingSceneDidNotAskForAndNothingHolds) {
  std::filesystem::create_directories(dir / "Resources" / "T");
  for (const char* name : {"Old", "Again", "Held"})
    std::ofstream(dir / "Resources" / "T" / (std::string(name) + ".json")) << R"({"name": "x"})";
  SceneManager::LoadScene(0);
  Frames(1);
  // Weak pointers watch the cache without keeping anything alive. The temporary returned by Load
  // is gone after the statement, so only the cache can still own Old and Again.
  std::weak_ptr<Prefab> old = Resources::Load<Prefab>("T/Old");
  std::weak_ptr<Prefab> again = Resources::Load<Prefab>("T/Again");
  const std::shared_ptr<Prefab> held = Resources::Load<Prefab>("T/Held");
  ASSERT_FALSE(old.expired());

  SceneManager::LoadScene(1);
  Frames(1);
  // Asked for in the scene that just ended: still cached.
  EXPECT_FALSE(old.expired());
  EXPECT_FALSE(again.expired());
  // This call also counts as a request in the second scene, which is what carries Again through
  // the next load while Old is dropped.
  EXPECT_EQ(Resources::Load<Prefab>("T/Again"), again.lock());

  SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_TRUE(old.expired());
  EXPECT_FALSE(again.expired());
  // Nobody asked for Held in the second scene; it survives because the test's own shared pointer
  // still owns it.
  EXPECT_EQ(Resources::Load<Prefab>("T/Held"), held);
  // Asked for again, it is read anew.
  EXPECT_NE(Resources::Load<Prefab>("T/Old"), nullptr);
}
