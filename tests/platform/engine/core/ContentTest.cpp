#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class ContentTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Must come before any load, because the JSON names the component type by the string
    // "Recorder".
    RegisterRecorders();
    // The journal outlives a single test, so entries from an earlier one would spoil the checks
    // for an empty journal.
    Journal().clear();
  }
  GameObject* Load(const std::string& text, std::vector<ContentError>& errors) {
    GameObject* g = ContentLoader::LoadTree(Json::parse(text), "test.json", nullptr, errors);
    // Building the tree and activating it are separate steps. A failed load returns null and has
    // nothing to activate.
    if (g) world->ActivateCreated({g});
    return g;
  }
};

TEST_F(ContentTest, ReferencesAndCallsResolveWithinTheFile) {
  std::vector<ContentError> errors;
  // Reference paths start at the object that holds the component: "Body/Door" is a grandchild and
  // "." is the object itself. They are written ahead of the children they name, so resolving them
  // cannot depend on the order in the text.
  GameObject* root = Load(R"({"name": "Tram", "tag": "Player", "layer": 3,
      "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
      "components": [{"type": "Recorder", "fields": {
          "label": "root", "other": {"ref": "Body/Door"}, "peer": {"ref": "Body", "component": "Recorder"},
          "numbers": [1, 2, 3],
          "onPoke": [{"target": {"ref": "Body"}, "op": "Add", "arg": 5},
                     {"target": {"ref": "Body/Door"}, "op": "SetActive", "arg": false}],
          "onValue": [{"target": {"ref": "."}, "op": "Add"}]}}],
      "children": [{"name": "Body", "components": [{"type": "Recorder", "fields": {"label": "body"}}],
                    "children": [{"name": "Door", "active": true}]}]})",
                          errors);
  ASSERT_TRUE(root) << errors[0].ToString();
  auto* r = root->GetComponent<Recorder>();
  EXPECT_EQ(root->tag, "Player");
  EXPECT_EQ(root->layer, 3);
  EXPECT_NEAR(root->transform()->eulerAngles().y, 90, 1e-3);
  // A single number for scale applies to all three axes.
  EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(r->numbers, (std::vector<int>{1, 2, 3}));
  // Stops here if the reference stayed empty, since the next line follows it.
  ASSERT_TRUE(r->other);
  EXPECT_EQ(r->other->name, "Door");
  ASSERT_TRUE(r->peer);
  EXPECT_EQ(r->peer->label, "body");

  // One Invoke runs both entries of the list: Add puts 5 on the body's recorder and SetActive
  // switches the door off.
  r->onPoke.Invoke();
  EXPECT_EQ(r->peer->hits, 5);
  EXPECT_FALSE(r->other->activeSelf());
  r->onValue.Invoke(7);  // no "arg": the event's own value is passed on
  EXPECT_EQ(r->hits, 7);
}

// One faulty tree and the error it must give. Both path and reason are searched for as fragments,
// so the full message may say more.
struct BadCase {
  const char* name;
  const char* json;
  const char* path;    // expected JSON path in the message
  const char* reason;  // expected fragment of the reason
};

// Takes the parameter through WithParamInterface because ContentTest already brings in the gtest
// Test base; TestWithParam would add it a second time.
class ContentErrorTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrorTest, NamesFileAndPathAndCreatesNothing) {
  const BadCase& c = GetParam();
  // Counted before the load, so that objects left over from a half-built tree would show as a
  // difference.
  size_t before = world->AllObjects().size();
  std::vector<ContentError> errors;
  GameObject* g = ContentLoader::LoadTree(Json::parse(c.json), "bad.json", nullptr, errors);
  EXPECT_EQ(g, nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].file, "bad.json");
  EXPECT_NE(errors[0].path.find(c.path), std::string::npos) << errors[0].ToString();
  EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].ToString();
  // Runs a frame before counting, which gives a leftover object the chance to wake and write to
  // the journal.
  world->Step();
  EXPECT_EQ(world->AllObjects().size(), before);
  EXPECT_TRUE(Journal().empty()) << "no lifecycle call for a failed load";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrorTest,
    ::testing::Values(
        BadCase{"UnknownType", R"({"name": "A", "components": [{"type": "Nope"}]})", "components[0](Nope)",
                "unknown component type \"Nope\" (a component registers with TL_REGISTER_TYPE(Nope)"},
        BadCase{"UnknownField", R"({"name": "A", "components": [{"type": "Recorder", "fields": {"speed": 1}}]})",
                "fields.speed", "unknown field"},
        BadCase{"WrongFieldType",
                R"({"name": "A", "components": [{"type": "Recorder", "fields": {"hits": "many"}}]})",
                "fields.hits", "expected a whole number"},
        BadCase{"FieldIntTooLarge",
                R"({"name": "A", "components": [{"type": "Recorder", "fields": {"hits": 4294967296}}]})",
                "fields.hits", "out of range"},
        BadCase{"FieldIntFarTooLarge",
                R"({"name": "A", "components": [{"type": "Recorder", "fields": {"hits": 18446744073709551615}}]})",
                "fields.hits", "out of range"},
        BadCase{"DanglingRef",
                R"({"name": "A", "components": [{"type": "Recorder", "fields": {"other": {"ref": "Missing"}}}]})",
                "fields.other", "no object at this path"},
        BadCase{"AmbiguousRef", R"({"name": "A", "children": [{"name": "X"}, {"name": "X"}],
                 "components": [{"type": "Recorder", "fields": {"other": {"ref": "X"}}}]})",
                "fields.other", "two or more objects"},
        BadCase{"UnknownOperation", R"({"name": "A", "components": [{"type": "Recorder", "fields": {
                 "onPoke": [{"target": {"ref": "."}, "op": "Explode"}]}}]})",
                "onPoke[0]", "no operation \"Explode\""},
        BadCase{"WrongArgument", R"({"name": "A", "components": [{"type": "Recorder", "fields": {
                 "onPoke": [{"target": {"ref": "."}, "op": "Add", "arg": "three"}]}}]})",
                "onPoke[0]", "must be int"},
        BadCase{"MissingArgument", R"({"name": "A", "components": [{"type": "Recorder", "fields": {
                 "onPoke": [{"target": {"ref": "."}, "op": "Add"}]}}]})",
                "onPoke[0]", "takes int"},
        BadCase{"BadVector", R"({"name": "A", "transform": {"position": [1, 2]}})", "transform.position",
                "expected [x, y, z]"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Copies itself as it wakes, as a broken template would.
class Replicator : public Component {
 public:
  static void Reflect(TypeBuilder<Replicator>&) {}
  // The copy carries this component too, so its own Awake copies again. Nothing here ends the
  // recursion; the engine's depth limit has to.
  void Awake() override { Instantiate(gameObject()); }
};

// The first copy is made; the copy's own attempt closes the loop and is refused.
TEST_F(ContentTest, ObjectThatInstantiatesItselfAsItWakesIsStoppedAtItsFirstCopyWithAnError) {
  RegisterType<Replicator>("Replicator");
  const size_t before = world->AllObjects().size();
  std::vector<ContentError> errors;
  GameObject* root = Load(R"({"name": "Echo", "components": [{"type": "Replicator"}]})", errors);
  ASSERT_TRUE(root);
  EXPECT_TRUE(log.Contains(LogType::Error, "instantiates itself"));
  const size_t made = world->AllObjects().size() - before;
  EXPECT_GE(made, 1u);
  EXPECT_LE(made, 2u * 2);  // each copy is an object and its transform at most
}

// The reader recurses per level of nesting; a file nested past the limit is
// refused whole, one within it loads.
TEST_F(ContentTest, NestingBeyondTheLimitIsRefusedAndWithinItLoads) {
  // Opens the given number of parents around one leaf, then closes them: nested(2) gives N, N,
  // Leaf.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  std::vector<ContentError> errors;
  // Far past the limit of 256, so a reader that recursed all the way down would risk running out
  // of stack.
  EXPECT_EQ(ContentLoader::LoadTree(Json::parse(nested(20000)), "deep.json", nullptr, errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].reason.find("nested deeper than 256"), std::string::npos) << errors[0].ToString();

  // Emptied so that the check below sees only errors from the second load.
  errors.clear();
  GameObject* ok = ContentLoader::LoadTree(Json::parse(nested(200)), "deep.json", nullptr, errors);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ContentTest, InstantiateCopiesALiveObjectAndRemapsInnerReferences) {
  std::vector<ContentError> errors;
  GameObject* root = Load(R"({"name": "Car", "components": [{"type": "Recorder", "fields": {
      "label": "car", "other": {"ref": "Wheel"},
      "onPoke": [{"target": {"ref": "Wheel"}, "op": "SetActive", "arg": false}]}}],
      "children": [{"name": "Wheel"}]})",
                          errors);
  ASSERT_TRUE(root);
  GameObject* outside = GameObject::Create("Outside");
  // Set on the live object after loading, as is hits below, so the copy can only have these values
  // if it is made from the present state and not from the JSON.
  root->GetComponent<Recorder>()->peer = outside->AddComponent<Recorder>();
  root->GetComponent<Recorder>()->hits = 4;

  GameObject* copy = Instantiate(root);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "Car(Clone)");
  auto* r = copy->GetComponent<Recorder>();
  EXPECT_EQ(r->hits, 4);
  ASSERT_TRUE(r->other);
  EXPECT_EQ(r->other->transform()->parent(), copy->transform()) << "points at the copy's own wheel";
  EXPECT_EQ(r->peer.get(), outside->GetComponent<Recorder>()) << "references outside the copy stay";
  // The event's target must be remapped as well: the copy's wheel goes off while the original's
  // stays on.
  r->onPoke.Invoke();
  EXPECT_FALSE(r->other->activeSelf());
  EXPECT_TRUE(root->transform()->GetChild(0)->gameObject()->activeSelf());
}

// Gives a test its own content folder on disk, holding one good template, two unreadable ones and
// a file placed outside Resources.
class ResourcesTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("tramline-res-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources" / "CAR");
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    std::ofstream(dir / "Resources" / "CAR" / "Car_1.json") << R"({"name": "Car", "components": [{"type": "Recorder"}]})";
    std::ofstream(dir / "Resources" / "CAR" / "Broken.json") << R"({"name": "Car", )";
    std::ofstream(dir / "Resources" / "CAR" / "Huge.json") << R"({"name": "Car", "speed": 4294e6294})";
    // Lies beside Resources, not inside it, so "../secret" names a file that exists and a null
    // result cannot be put down to a missing file.
    std::ofstream(dir / "secret.json") << R"({"name": "Secret"})";
    Application::SetContentPath(dir);
    // Cleared after the path changes, so that nothing cached from another folder answers for the
    // same name.
    Resources::ClearCache();
  }
  void TearDown() override {
    // The path is reset and the cache emptied before the folder is deleted, so neither still
    // refers to it.
    Application::SetContentPath({});
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
    ContentTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(ResourcesTest, LoadsTemplatesAndRefusesPathsOutsideTheContentFolder) {
  // Names are relative to the Resources folder and leave out the .json ending.
  auto prefab = Resources::Load<Prefab>("CAR/Car_1");
  ASSERT_TRUE(prefab);
  GameObject* car = Instantiate(prefab, Vector3{1, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(car);
  EXPECT_EQ(car->name, "Car(Clone)");
  EXPECT_EQ(car->transform()->position(), Vector3(1, 0, 0));
  // Compares the pointers: the second load must return the same template object, not an equal one.
  EXPECT_EQ(Resources::Load<Prefab>("CAR/Car_1"), prefab) << "cached";

  // The third path goes into CAR, back up to Resources and then out to the secret file, so
  // checking only how a path begins would not catch it.
  for (const char* bad : {"../secret", "/etc/passwd", "CAR/../../secret", ""}) {
    EXPECT_EQ(Resources::Load<Prefab>(bad), nullptr) << bad;
  }
  EXPECT_TRUE(log.Contains(LogType::Warning, "refused"));
  EXPECT_EQ(Resources::Load<Prefab>("CAR/Nope"), nullptr);

  // Bad text in a file comes back as null plus an entry in the error list, so the caller needs no
  // exception handling.
  EXPECT_EQ(Resources::Load<Prefab>("CAR/Broken"), nullptr);
  ASSERT_FALSE(Resources::errors().empty());
  EXPECT_NE(Resources::errors().back().reason.find("malformed JSON"), std::string::npos);
  // A number too large for a double is refused like any other bad text.
  EXPECT_EQ(Resources::Load<Prefab>("CAR/Huge"), nullptr);
  ASSERT_FALSE(Resources::errors().empty());
  // The list already holds the entry for Broken, so it is the newest entry's text that shows Huge
  // was refused for its number.
  EXPECT_NE(Resources::errors().back().reason.find("number overflow"), std::string::npos)
      << Resources::errors().back().reason;
}

}  // namespace
