// Saving a live tree: a field is written only when it differs from its value
// on a new component of that type, flagged fields are left out, and what is
// written loads back to the same values.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/content/Content.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

struct Stop {
  std::string name;
  float dwell = 2;
  static void Reflect(TypeBuilder<Stop>& t) { t.field<&Stop::name>().field<&Stop::dwell>(); }
};

enum class Pace { Stopped, Slow, Fast };

class Route : public Component {
 public:
  int laps = 3;
  float speed = 1.5f;
  std::string label = "route";
  bool looping = true;
  Vector3 offset{0, 1, 0};
  Color tint{1, 1, 1, 1};
  Pace pace = Pace::Slow;
  std::vector<Stop> stops;
  Ref<GameObject> depot;
  Ref<Route> next;
  int runs = 0;      // counted while the game runs: never saved
  std::string note;  // for the content tools only

  static void Reflect(TypeBuilder<Route>& t) {
    t.field<&Route::laps>()
        .field<&Route::speed>()
        .field<&Route::label>()
        .field<&Route::looping>()
        .field<&Route::offset>()
        .field<&Route::tint>()
        .field<&Route::pace>()
        .field<&Route::stops>()
        .field<&Route::depot>()
        .field<&Route::next>()
        .field<&Route::runs>({.noSave = true})
        .field<&Route::note>({.editorOnly = true});
  }
};

// Starts an inherited field elsewhere: its default is this type's, not the base's.
class ExpressRoute : public Route {
 public:
  ExpressRoute() { speed = 4; }
  static void Reflect(TypeBuilder<ExpressRoute>&) {}
};

class SavingTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Route>("SavingRoute");
    RegisterType<ExpressRoute, Route>("SavingExpressRoute");
  }
  // The "fields" the saver writes for the one component of a saved object.
  static Json SavedFields(const Json& saved) {
    const Json& c = saved.at("components").at(0);
    return c.contains("fields") ? c["fields"] : Json::object();
  }
};

TEST_F(SavingTest, ARoundTripKeepsEveryField) {
  GameObject* line = GameObject::Create("Line");
  GameObject* depot = GameObject::Create("Depot");
  depot->transform()->SetParent(line->transform(), false);
  auto* r = line->AddComponent<Route>();
  auto* other = depot->AddComponent<ExpressRoute>();
  r->laps = 7;
  r->speed = 0.25f;
  r->label = "night line";
  r->looping = false;
  r->offset = {1, 2, 3};
  r->tint = {0.5f, 0.25f, 0, 1};
  r->pace = Pace::Fast;
  r->stops = {{"Market", 2}, {"Harbour", 6.5f}};
  r->depot = depot;
  r->next = other;
  r->note = "checked";
  other->speed = 1.5f;  // the base's default, not the express's

  const Json saved = ContentLoader::SaveTree(line);
  Object::DestroyImmediate(line);
  std::vector<ContentError> errors;
  GameObject* again = ContentLoader::LoadTree(saved, "saved.json", nullptr, errors);
  ASSERT_TRUE(again) << errors.front().ToString();
  auto* l = again->GetComponent<Route>();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->laps, 7);
  EXPECT_FLOAT_EQ(l->speed, 0.25f);
  EXPECT_EQ(l->label, "night line");
  EXPECT_FALSE(l->looping);
  EXPECT_EQ(l->offset, Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(l->tint.g, 0.25f);
  EXPECT_EQ(l->pace, Pace::Fast);
  ASSERT_EQ(l->stops.size(), 2u);
  EXPECT_EQ(l->stops[1].name, "Harbour");
  EXPECT_FLOAT_EQ(l->stops[1].dwell, 6.5f);
  ASSERT_TRUE(l->depot);
  EXPECT_EQ(l->depot->name, "Depot");
  EXPECT_EQ(l->depot->transform()->parent(), again->transform()) << "the reference is to the copy's own object";
  ASSERT_TRUE(l->next);
  EXPECT_EQ(l->next->gameObject(), l->depot.get());
  EXPECT_FLOAT_EQ(l->next->speed, 1.5f) << "a value at the base's default is still written for the express";
  EXPECT_EQ(l->note, "checked");
  EXPECT_EQ(ContentLoader::SaveTree(again), saved) << "saving what was loaded writes the same file";
}

TEST_F(SavingTest, OnlyFieldsThatDifferFromANewComponentAreWritten) {
  using SaveFor = ContentLoader::SaveFor;
  struct Case {
    const char* name;
    bool express;
    std::function<void(Route&)> change;
    SaveFor purpose;
    Json fields;
  };
  const std::vector<Case> cases = {
      {"new", false, [](Route&) {}, SaveFor::File, Json::object()},
      {"changed", false, [](Route& r) { r.laps = 4; }, SaveFor::File, {{"laps", 4}}},
      {"changed back", false, [](Route& r) { r.laps = 4, r.laps = 3; }, SaveFor::File, Json::object()},
      {"a list", false, [](Route& r) { r.stops = {{"Market", 2}}; }, SaveFor::File,
       {{"stops", Json::array({{{"name", "Market"}, {"dwell", 2}}})}}},
      {"never saved", false, [](Route& r) { r.runs = 9; }, SaveFor::File, Json::object()},
      {"never saved, copy", false, [](Route& r) { r.runs = 9; }, SaveFor::Copy, Json::object()},
      {"for the tools", false, [](Route& r) { r.note = "x"; }, SaveFor::File, {{"note", "x"}}},
      {"for the tools, copy", false, [](Route& r) { r.note = "x"; }, SaveFor::Copy, Json::object()},
      {"express new", true, [](Route&) {}, SaveFor::File, Json::object()},
      {"express at the base's default", true, [](Route& r) { r.speed = 1.5f; }, SaveFor::File, {{"speed", 1.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::Create("g");
    Route* r = c.express ? g->AddComponent<ExpressRoute>() : g->AddComponent<Route>();
    c.change(*r);
    const Json saved = ContentLoader::SaveTree(g, c.purpose);
    EXPECT_EQ(SavedFields(saved), c.fields) << saved.dump();
    Object::DestroyImmediate(g);
  }
}

TEST_F(SavingTest, ANeverSavedFieldIsStillReadAndACopyStartsItAfresh) {
  std::vector<ContentError> errors;
  GameObject* g = ContentLoader::LoadTree(
      Json::parse(R"({"name": "g", "components": [{"type": "SavingRoute", "fields": {"runs": 5, "note": "n"}}]})"),
      "route.json", nullptr, errors);
  ASSERT_TRUE(g) << errors.front().ToString();
  EXPECT_EQ(g->GetComponent<Route>()->runs, 5);
  GameObject* copy = Instantiate(g);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Route>()->runs, 0);
  EXPECT_EQ(copy->GetComponent<Route>()->note, "") << "the tools' note stays with the file";
}

// Each type makes one new component to learn its defaults; a new component
// of any type then saves as nothing but its type.
TEST_F(SavingTest, EveryRegisteredComponentSavesAsItsTypeAlone) {
  for (const TypeInfo* type : TypeRegistry::Get().All()) {
    if (!type->isComponent || !type->factory || type->isTransform) continue;
    SCOPED_TRACE(type->name);
    GameObject* g = GameObject::Create("g");
    g->SetActive(false);  // no component wakes
    ASSERT_TRUE(g->AddComponent(*type));
    const Json saved = ContentLoader::SaveTree(g);
    EXPECT_EQ(saved.at("components"), Json::array({{{"type", type->name}}}));
    Object::DestroyImmediate(g);
  }
}

}  // namespace
