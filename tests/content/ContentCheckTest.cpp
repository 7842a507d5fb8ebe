#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "app/GameTypes.h"
#include "flow/LevelManager.h"
#include "world/LevelRefrence.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/JsonReader.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/spline/TrackSpline.h"
#include "platform/engine/ui/Button.h"
#include "support/SameJson.h"
#include "support/WorldFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ContentCheck : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    app::RegisterAllTypes();
  }
  // Every file under a content folder, as resource paths (no extension).
  static std::vector<std::string> JsonUnder(const std::string& folder) {
    std::vector<std::string> out;
    fs::path root = fs::path(Resources::Root());
    for (auto& e : fs::recursive_directory_iterator(root / folder))
      if (e.path().extension() == ".json") {
        fs::path rel = fs::relative(e.path(), root);
        rel.replace_extension();
        out.push_back(rel.generic_string());
      }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Build scene `i` of the build list into `scene`; false with the first
  // error in `why` when its file cannot be read or built.
  static bool LoadBuildScene(int i, Scene& scene, std::string& why) {
    Json doc;
    std::vector<ContentError> errors;
    const std::string path = SceneManager::ScenePath(i);
    if (!ContentLoader::ParseFile((Application::contentPath() / path).string(), doc, errors) ||
        !ContentLoader::LoadScene(doc, path, scene, errors)) {
      why = errors.empty() ? "no error given" : errors.front().ToString();
      return false;
    }
    return true;
  }
};

TEST_F(ContentCheck, EveryLevelTemplateTheProgressionCanAskForLoadsAndIsConsistent) {
  std::vector<std::string> paths;
  for (int i = 1; i <= LevelManager::kNormalLevels; ++i) paths.push_back(LevelManager::LevelPath(i));
  for (int i = 1; i <= LevelManager::kBonusLevels; ++i) paths.push_back(LevelManager::BonusLevelPath(i));
  for (auto& path : paths) {
    SCOPED_TRACE(path);
    auto prefab = Resources::Load<Prefab>(path);
    ASSERT_TRUE(prefab) << "missing template";
    std::vector<ContentError> errors;
    GameObject* level = ContentLoader::LoadTree(prefab->tree, prefab->file, nullptr, errors);
    ASSERT_TRUE(level) << errors.front().ToString();
    auto* ref = level->GetComponent<LevelRefrence>();
    ASSERT_TRUE(ref);
    ASSERT_TRUE(ref->splineComputer);
    auto* spline = ref->splineComputer.get();
    ASSERT_TRUE(spline->usable());
    EXPECT_GE(spline->length(), 240.0);
    EXPECT_LE(spline->length(), 760.0);
    // A missing trigger keeps its -1 and fails below: no PickUp breaks pick > 0, no DropOff breaks
    // pick < drop. If a name occurs twice, the last one counts.
    double pick = -1, drop = -1;
    for (auto& t : spline->triggers) {
      if (t.name == "PickUp") pick = t.percent;
      if (t.name == "DropOff") drop = t.percent;
      EXPECT_FALSE(t.onCross.calls.empty()) << t.name;
    }
    EXPECT_GT(pick, 0.0);
    EXPECT_LT(pick, drop);
    EXPECT_LE(drop, ref->EndTriggerValue);
    EXPECT_LE(ref->EndTriggerValue, 1.0);
    // Starts and ends are kept in separate lists, so a differing length means a point without its
    // partner.
    EXPECT_EQ(ref->CarSpwanPoints.size(), ref->CarTargetPoints.size());
    EXPECT_EQ(ref->PedSpwaners.size(), ref->PedTargetPos.size());
    EXPECT_EQ(ref->PassengersSpwanLoc.size(), ref->PassengersDropLoc.size());
    EXPECT_GE(ref->PassengersSpwanLoc.size(), 2u);
    EXPECT_LE(ref->PassengersSpwanLoc.size(), 6u);
    for (auto* list : {&ref->PassengersSpwanLoc, &ref->PassengersDropLoc, &ref->CarSpwanPoints, &ref->CarTargetPoints,
                       &ref->PedSpwaners, &ref->PedTargetPos})
      for (auto& t : *list) EXPECT_TRUE(t) << "a point that resolved to nothing";
    Object::DestroyImmediate(level);
  }
}

TEST_F(ContentCheck, EveryTemplateAndAssetUnderResourcesLoads) {
  for (auto& path : JsonUnder("")) {
    SCOPED_TRACE(path);
    auto asset = Resources::Load<Asset>(path);
    ASSERT_TRUE(asset) << (Resources::errors().empty() ? "not loadable" : Resources::errors().back().ToString());
    // A prefab is also built, since its tree can hold errors that loading the asset alone doesn't
    // show.
    if (auto prefab = std::dynamic_pointer_cast<Prefab>(asset)) {
      std::vector<ContentError> errors;
      GameObject* g = ContentLoader::LoadTree(prefab->tree, prefab->file, nullptr, errors);
      ASSERT_TRUE(g) << errors.front().ToString();
      Object::DestroyImmediate(g);
    }
  }
}

namespace {
// Every field of every component of a tree whatever its value, references as
// paths from the scene's root: what a saved and reloaded tree must match.
Json EveryField(const GameObject* g) {
  SaveContext sc;
  sc.pathOf = [](const GameObject* o) -> std::optional<std::string> { return o->Path(); };
  Json j = {{"name", g->name}, {"tag", g->tag}, {"layer", g->layer}, {"active", g->activeSelf()}};
  j["components"] = Json::array();
  for (auto& c : g->components()) {
    const TypeInfo* type = c->typeInfo();
    if (!type) continue;
    Json cj = {{"type", type->name}, {"enabled", c->enabled()}};
    for (const TypeInfo* t = type; t; t = t->base)
      for (const FieldInfo& f : t->fields)
        if (!f.flags.noSave) cj[f.name] = f.write(static_cast<const void*>(static_cast<const Object*>(c.get())), sc);
    j["components"].push_back(std::move(cj));
  }
  j["children"] = Json::array();
  for (const GameObject* child : g->Children()) j["children"].push_back(EveryField(child));
  return j;
}

// Saves a tree (only what differs from new components), loads the file back
// beside it and compares every field of the two.
void ExpectSavedTreeLoadsBackTheSame(GameObject* g) {
  const Json saved = ContentLoader::SaveTree(g);
  std::vector<ContentError> errors;
  GameObject* again = ContentLoader::LoadTree(saved, "(saved " + g->name + ")", nullptr, errors);
  ASSERT_TRUE(again) << errors.front().ToString();
  EXPECT_EQ(EveryField(again), EveryField(g));
  EXPECT_EQ(ContentLoader::SaveTree(again), saved);
  Object::DestroyImmediate(again);
}
}  // namespace

TEST_F(ContentCheck, EveryTemplateAndSceneSavesOnlyWhatDiffersAndLoadsBackTheSame) {
  for (auto& path : JsonUnder("")) {
    auto prefab = std::dynamic_pointer_cast<Prefab>(Resources::Load<Asset>(path));
    if (!prefab) continue;  // materials, clips and the like
    SCOPED_TRACE(path);
    std::vector<ContentError> errors;
    GameObject* g = ContentLoader::LoadTree(prefab->tree, prefab->file, nullptr, errors);
    ASSERT_TRUE(g) << errors.front().ToString();
    ExpectSavedTreeLoadsBackTheSame(g);
    Object::DestroyImmediate(g);
  }
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    SCOPED_TRACE(SceneManager::ScenePath(i));
    Scene scene;
    std::string why;
    ASSERT_TRUE(LoadBuildScene(i, scene, why)) << why;
    for (GameObject* g : std::vector<GameObject*>(scene.GetRootGameObjects())) ExpectSavedTreeLoadsBackTheSame(g);
    for (GameObject* g : std::vector<GameObject*>(scene.GetRootGameObjects())) Object::DestroyImmediate(g);
  }
}

TEST_F(ContentCheck, EveryScenesOfTheBuildListLoads) {
  ASSERT_GE(SceneManager::sceneCountInBuildSettings(), 2);
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    SCOPED_TRACE(SceneManager::ScenePath(i));
    Scene scene;
    std::string why;
    ASSERT_TRUE(LoadBuildScene(i, scene, why)) << why;
    for (GameObject* g : std::vector<GameObject*>(scene.GetRootGameObjects())) Object::DestroyImmediate(g);
  }
}

// A control that runs one operation twice per press asks twice for what it
// does (two interstitials for one back press, say): every click list of every
// scene names each operation on each target at most once.
TEST_F(ContentCheck, NoControlRunsTheSameOperationTwicePerPress) {
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    SCOPED_TRACE(SceneManager::ScenePath(i));
    Scene scene;
    std::string why;
    ASSERT_TRUE(LoadBuildScene(i, scene, why)) << why;
    int buttons = 0;
    for (Button* b : FindObjectsOfType<Button>(true)) {
      ++buttons;
      std::set<std::tuple<const Object*, std::string, std::string>> seen;
      for (const PersistentCall& c : b->onClick.calls) {
        // Calls with different fixed arguments (SetActive true and false) are different calls.
        std::string arg;
        if (c.arg) {
          if (auto* v = std::get_if<bool>(&*c.arg)) arg = *v ? "true" : "false";
          else if (auto* n = std::get_if<int>(&*c.arg)) arg = std::to_string(*n);
          else if (auto* t = std::get_if<std::string>(&*c.arg)) arg = *t;
          else arg = "other " + std::to_string(c.arg->index());
        }
        EXPECT_TRUE(seen.insert({c.target.get(), c.op, arg}).second)
            << b->gameObject()->name << " runs " << c.op << " twice per press";
      }
    }
    EXPECT_GT(buttons, 0);
    for (GameObject* g : std::vector<GameObject*>(scene.GetRootGameObjects())) Object::DestroyImmediate(g);
  }
}

// docs/remote-config.md lists every remote key the game ships a default for,
// with that default: a key added or a default changed in the loading scene
// shows here until the table says so too.
TEST_F(ContentCheck, TheRemoteConfigurationTableMatchesTheShippedDefaults) {
  std::ifstream doc(std::string(TRAMLINE_SOURCE_DIR) + "/docs/remote-config.md");
  ASSERT_TRUE(doc) << "docs/remote-config.md";
  std::map<std::string, std::string> documented;
  std::string line;
  while (std::getline(doc, line)) {
    // | `Key` | type | `default` | ...
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    size_t at = 1;
    while (at < line.size()) {
      size_t bar = line.find('|', at);
      if (bar == std::string::npos) break;
      cells.push_back(line.substr(at, bar - at));
      at = bar + 1;
    }
    auto unquote = [](std::string c) {
      size_t a = c.find('`'), b = c.rfind('`');
      return a == std::string::npos || b <= a ? std::string() : c.substr(a + 1, b - a - 1);
    };
    if (cells.size() >= 3) documented[unquote(cells[0])] = unquote(cells[2]);
  }
  Json scene;
  std::vector<ContentError> errors;
  ASSERT_TRUE(ContentLoader::ParseFile((Application::contentPath() / SceneManager::ScenePath(0)).string(), scene, errors));
  std::map<std::string, std::string> shipped;
  std::function<void(const Json&)> walk = [&](const Json& o) {
    for (const auto& c : o.value("components", Json::array()))
      if (c.value("type", "") == "FirebaseManager")
        for (const auto& d : c["fields"]["_defaultValues"]) shipped[d["Key"].get<std::string>()] = d["Value"].get<std::string>();
    for (const auto& child : o.value("children", Json::array())) walk(child);
  };
  for (const auto& o : scene["objects"]) walk(o);
  ASSERT_FALSE(shipped.empty()) << "the loading scene ships remote defaults";
  EXPECT_EQ(documented, shipped);
}

// Every file of the content folder reads through the quick reader to the
// value the general parser gives: scenes and templates load to the same
// objects as they would through it.
TEST_F(ContentCheck, EveryContentFileReadsQuicklyToWhatTheGeneralParserGives) {
  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(Application::contentPath())) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().string());
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json quick;
    ASSERT_TRUE(engine::ReadJson(text, quick));
    EXPECT_TRUE(SameJson(quick, Json::parse(text)));
    ++files;
  }
  EXPECT_GT(files, 100u) << "the content folder was not found";
}

}  // namespace
