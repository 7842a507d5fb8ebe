#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "services/ITagInspector.h"
#include "platform/engine/content/Reflection.h"
#include "services/Tag.h"
#include "services/Tagger.h"
#include "services/TagsManager.h"
#include "support/GameFixture.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace Vantoro::TagSystem;

namespace {

using Names = std::vector<std::string>;

// Writes every tagged object touching its object, and every call a tag
// reaction set in content makes to it, into one shared journal.
class Inspector : public Component, public ITagInspector {
 public:
  // Static because the engine creates the components, which leaves no constructor to pass it
  // through. It points at the running fixture's journal, and Note() drops whatever arrives while
  // it is null.
  static inline Names* journal = nullptr;
  void TagTriggerEnter(Tagger* t) override { Note("inspects trigger enter of " + t->name()); }
  void TagTriggerExit(Tagger* t) override { Note("inspects trigger exit of " + t->name()); }
  void TagCollisionEnter(Tagger* t) override { Note("inspects collision enter of " + t->name()); }
  // A null argument is written out as text, so a reaction that loses its tagger shows up as a
  // wrong line instead of a crash.
  void Seen(Tagger* t) { Note("content call with " + (t ? t->name() : std::string("null"))); }
  // Makes Seen callable by name, which is how a reaction set in content refers to it.
  static void Reflect(TypeBuilder<Inspector>& t) { t.op("Seen", &Inspector::Seen); }

 private:
  void Note(const std::string& s) {
    if (journal) journal->push_back(name() + " " + s);
  }
};

// Compares addresses and never reads through t.
bool Contains(const TaggerSequence::Taggers& set, const Tagger* t) {
  return std::find(set.begin(), set.end(), t) != set.end();
}

// A null entry becomes "null", so a single-result query that finds nothing can be wrapped in a
// list and compared like the others.
Names NamesOf(const std::vector<GameObject*>& objects) {
  Names out;
  for (GameObject* g : objects) out.push_back(g ? g->name : "null");
  return out;
}
// Walking the sequence runs its filter at that moment, so two calls on the same sequence can
// return different names.
Names NamesOf(const TaggerSequence& taggers) {
  Names out;
  for (Tagger* t : taggers) out.push_back(t->name());
  return out;
}

class TagRegistryTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterQueuedTypes();
    RegisterType<Inspector>("TestTagInspector");
    Inspector::journal = &journal;
  }
  void TearDown() override {
    WorldTest::TearDown();
    Inspector::journal = nullptr;
  }

  // Makes a new asset on every call, even for a name already in use, so tests can have two tags
  // equal in name but not in identity. The fixture keeps a reference to each until it is destroyed
  // itself.
  std::shared_ptr<Tag> NewTag(const std::string& name) {
    auto t = std::make_shared<Tag>();
    t->name = name;
    tags.push_back(t);
    return t;
  }
  // A tagger set up before its object first becomes active, as a scene
  // load does it.
  Tagger* Tagged(const std::string& name, std::shared_ptr<Tag> tag, bool active = true, Vector3 pos = {}) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->SetActive(false);
    auto* t = g->AddComponent<Tagger>();
    t->Tag = std::move(tag);
    // With active true, the tagger is created here and finds its tag already set. With false it is
    // never created, so it is in neither set and only a deep search can find it.
    g->SetActive(active);
    return t;
  }
  // Journals every registry notification with whether the tagger is in the
  // enabled set and in the set of all recorded taggers at that moment.
  void WatchRegistry() {
    // The outer lambda binds the label. Membership is worked out inside the inner one, so it shows
    // the sets as they are when the notification arrives and not when the listener was added.
    auto note = [this](const std::string& what) {
      return [this, what](Tagger* t) { journal.push_back(what + " " + t->name() + Membership(t)); };
    };
    TagsManager::OnTaggedObjectAwoken().AddListener(note("awoken"));
    TagsManager::OnTaggedObjectEnabled().AddListener(note("enabled"));
    TagsManager::OnTaggedObjectDisabled().AddListener(note("disabled"));
    TagsManager::OnTaggedObjectDestroyed().AddListener(note("destroyed"));
  }
  // Does the same for the reactions of one tag. The "tag " prefix separates these lines from the
  // registry's own.
  void WatchReactions(Tag& tag) {
    auto note = [this](const std::string& what) {
      return [this, what](Tagger* t) { journal.push_back("tag " + what + " " + t->name() + Membership(t)); };
    };
    tag.OnCreated.AddListener(note("created"));
    tag.OnEnabled.AddListener(note("enabled"));
    tag.OnDisabled.AddListener(note("disabled"));
    tag.OnDestroyed.AddListener(note("destroyed"));
  }
  // Gives " [active,all]" for an enabled tagger, " [-,all]" for one that is recorded but disabled,
  // and " [-,-]" for one in neither set.
  static std::string Membership(Tagger* t) {
    return std::string(" [") + (Contains(TagsManager::_activeTaggers(), t) ? "active" : "-") + "," +
           (Contains(TagsManager::_allRecordedTaggers(), t) ? "all" : "-") + "]";
  }
  // Empties the journal as well, so each comparison covers just what happened since the last call.
  Names Take() {
    Names out = journal;
    journal.clear();
    return out;
  }

  Names journal;
  std::vector<std::shared_ptr<Tag>> tags;
};

TEST_F(TagRegistryTest, QueriesReadTheSourceTheirSwitchesPickAndMatchNamesExactlyAndAssetsByIdentity) {
  auto car = NewTag("Car");
  auto otherCar = NewTag("Car");  // a second asset of the same name
  auto lamp = NewTag("Lamp");
  Tagged("Car A", car);
  Tagged("Car B", otherCar);
  // Disabling the component after creation takes it out of the enabled set but leaves it recorded.
  Tagged("Car Parked", car)->SetEnabled(false);  // created, then disabled
  Tagged("Car Unbuilt", car, false);             // inactive from the start: never created
  Tagged("Lamp Unbuilt", lamp, false);

  struct Case {
    const char* what;
    std::function<Names()> query;
    Names expected;
  };
  // In the list queries the second argument asks for inactive taggers too and the third for a deep
  // search. For the asset car, no switches give Car A, the second alone adds the recorded Car
  // Parked, and both add Car Unbuilt, which was never created. Car B carries the other asset, so
  // only queries by name, or for all, include it.
  const std::vector<Case> cases = {
      {"name, enabled", [] { return NamesOf(TagsManager::GetObjectsByTag("Car")); }, {"Car A", "Car B"}},
      {"asset, enabled", [&] { return NamesOf(TagsManager::GetObjectsByTag(car)); }, {"Car A"}},
      {"name, recorded",
       [] { return NamesOf(TagsManager::GetObjectsByTag("Car", true)); },
       {"Car A", "Car B", "Car Parked"}},
      {"asset, recorded", [&] { return NamesOf(TagsManager::GetTaggersByTag(car, true)); }, {"Car A", "Car Parked"}},
      {"name, deep, enabled",
       [] { return NamesOf(TagsManager::GetObjectsByTag("Car", false, true)); },
       {"Car A", "Car B"}},
      {"asset, deep, inactive too",
       [&] { return NamesOf(TagsManager::GetTaggersByTag(car, true, true)); },
       {"Car A", "Car Parked", "Car Unbuilt"}},
      {"name is ordinal", [] { return NamesOf(TagsManager::GetObjectsByTag("car", true, true)); }, {}},
      {"all, enabled", [] { return NamesOf(TagsManager::GetAllTaggedObjects()); }, {"Car A", "Car B"}},
      {"all, deep, inactive too",
       [] { return NamesOf(TagsManager::GetAllTaggers(true, true)); },
       {"Car A", "Car B", "Car Parked", "Car Unbuilt", "Lamp Unbuilt"}},
      {"first by name", [] { return NamesOf({TagsManager::GetObjectByTag("Car")}); }, {"Car A"}},
      {"first by asset, recorded",
       [&] { return NamesOf({TagsManager::GetTaggerByTag(otherCar, true)->gameObject()}); },
       {"Car B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.query(), c.expected) << c.what;
  // The query for lower-case "car" came back empty without this warning, so an empty list alone
  // does not cause it.
  EXPECT_EQ(log.Count("No tagged object carries"), 0);

  // Where nothing matches the plain forms warn; the TryGet forms answer false.
  EXPECT_EQ(TagsManager::GetObjectByTag("Lamp"), nullptr);
  // Asking for recorded taggers does not help here, since Lamp Unbuilt was never created. The
  // warning for an asset gives the asset's name, hence the count of two for one text.
  EXPECT_EQ(TagsManager::GetTaggerByTag(lamp, true, false), nullptr);
  EXPECT_EQ(log.Count("No tagged object carries the tag \"Lamp\""), 2);
  log.Clear();
  // Each out value starts as a found result, to show it is cleared.
  std::vector<GameObject*> objects = TagsManager::GetAllTaggedObjects();
  TaggerSequence taggers = TagsManager::GetAllTaggers();
  GameObject* object = TagsManager::GetObjectByTag("Car");
  Tagger* tagger = TagsManager::GetTaggerByTag("Car");
  EXPECT_FALSE(TagsManager::TryGetObjectsByTag("Lamp", objects, true));
  EXPECT_TRUE(objects.empty());
  EXPECT_FALSE(TagsManager::TryGetTaggersByTag(lamp, taggers, true));
  EXPECT_FALSE(taggers.Any());
  EXPECT_FALSE(TagsManager::TryGetObjectByTag("Lamp", object));
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(TagsManager::TryGetTaggerByTag(lamp, tagger, true));
  EXPECT_EQ(tagger, nullptr);
  EXPECT_EQ(log.Count("No tagged object carries"), 0);

  // A deep search for a single result looks at inactive objects whatever
  // includeInactive says; the other deep forms follow it.
  ASSERT_TRUE(TagsManager::TryGetObjectByTag("Lamp", object, false, true));
  EXPECT_EQ(object->name, "Lamp Unbuilt");
  ASSERT_TRUE(TagsManager::TryGetTaggerByTag(lamp, tagger, false, true));
  EXPECT_EQ(tagger->name(), "Lamp Unbuilt");
  // The same switches found Lamp Unbuilt in the single form above, but the list form leaves
  // inactive objects out.
  EXPECT_FALSE(TagsManager::TryGetObjectsByTag("Lamp", objects, false, true));

  ASSERT_TRUE(TagsManager::TryGetObjectsByTag(car, objects, true));
  EXPECT_EQ(NamesOf(objects), (Names{"Car A", "Car Parked"}));
  ASSERT_TRUE(TagsManager::TryGetTaggersByTag("Car", taggers));
  EXPECT_EQ(NamesOf(taggers), (Names{"Car A", "Car B"}));
}

TEST_F(TagRegistryTest, LifecycleRunsTheTagReactionThenUpdatesTheRegistryThenNotifies) {
  auto tram = NewTag("Tram");
  WatchReactions(*tram);
  WatchRegistry();
  Tagger* t = Tagged("Tram 1", tram);
  // The marks prove the order. The tag's reaction still sees the old state, [-,-], and the
  // notification after it sees the new one, [-,all]. Enabling repeats the pattern with the enabled
  // set.
  EXPECT_EQ(Take(), (Names{"tag created Tram 1 [-,-]", "awoken Tram 1 [-,all]", "tag enabled Tram 1 [-,all]",
                           "enabled Tram 1 [active,all]"}));

  t->gameObject()->SetActive(false);
  EXPECT_EQ(Take(), (Names{"tag disabled Tram 1 [active,all]", "disabled Tram 1 [-,all]"}));
  EXPECT_TRUE(TagsManager::GetObjectsByTag("Tram").empty());
  EXPECT_EQ(NamesOf(TagsManager::GetObjectsByTag("Tram", true)), (Names{"Tram 1"}));

  t->gameObject()->SetActive(true);
  // Discards the lines from switching on again, so the next list holds the destruction alone.
  Take();
  Object::Destroy(t->gameObject());
  Frames(1);
  // Destroying an enabled object goes through disabling first. The tagger stays recorded until its
  // tag's last reaction has run, and is in neither set when the registry announces the
  // destruction.
  EXPECT_EQ(Take(), (Names{"tag disabled Tram 1 [active,all]", "disabled Tram 1 [-,all]",
                           "tag destroyed Tram 1 [-,all]", "destroyed Tram 1 [-,-]"}));
  EXPECT_TRUE(TagsManager::_activeTaggers().empty());
  EXPECT_TRUE(TagsManager::_allRecordedTaggers().empty());
  EXPECT_FALSE(TagsManager::GetAllTaggers(true, true).Any());
}

TEST_F(TagRegistryTest, AReactionSetInContentReceivesTheTagger) {
  auto tram = NewTag("Tram");
  GameObject* host = GameObject::Create("Depot");
  auto* inspector = host->AddComponent<Inspector>();
  // A content call holds its target, the method's registered name and an optional fixed argument.
  // That argument is left out here, and the method receives the tagger that raised the reaction.
  tram->OnEnabled.calls.push_back({Ref<Object>(inspector), "Seen", std::nullopt});
  Tagged("Tram 1", tram);
  EXPECT_EQ(Take(), (Names{"Depot content call with Tram 1"}));
}

TEST_F(TagRegistryTest, ATaggerWithoutATagWarnsAndStaysOutOfTheRegistries) {
  WatchRegistry();
  Tagger* t = Tagged("Stray", nullptr);
  t->Tag = NewTag("Late");  // too late: the object was created untagged
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  // One warning although the object was activated twice: the check belongs to creation, not to
  // enabling.
  EXPECT_EQ(log.Count("Tagger on Stray has no Tag"), 1);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(TagsManager::_allRecordedTaggers().empty());
  // The deep search goes through the scene and not the sets, so it returns even a tagger that was
  // never recorded.
  EXPECT_EQ(NamesOf(TagsManager::GetAllTaggers(true, true)), (Names{"Stray"}));
}

TEST_F(TagRegistryTest, EachSideReportsTheContactsItsFlagsAskForToItsTagTheRegistryAndTheOtherInspector) {
  auto tram = NewTag("Tram");
  auto stop = NewTag("Stop");
  // Contact kinds are written to the journal as numbers. In the lines expected below, 0 is
  // entering and 2 is leaving.
  for (auto& tag : {tram, stop})
    for (TagContact k : {TagContact::TriggerEnter, TagContact::TriggerStay, TagContact::TriggerExit})
      tag->ContactReaction(k).AddListener([this, k, name = tag->name](Tagger* self, Tagger* other) {
        journal.push_back("tag " + name + " " + std::to_string(int(k)) + " " + self->name() + "/" + other->name());
      });
  for (TagContact k : {TagContact::TriggerEnter, TagContact::TriggerStay, TagContact::TriggerExit})
    TagsManager::ContactEvent(k).AddListener([this, k](Tagger* self, Tagger* other) {
      journal.push_back("registry " + std::to_string(int(k)) + " " + self->name() + "/" + other->name());
    });

  // The tram reports entering and leaving, not staying; the stop reports nothing.
  Tagger* t = Tagged("Tram 1", tram, true, {-5, 0, 0});
  t->_triggerEnter = t->_triggerExit = true;
  // One side of a contact needs a rigidbody for it to be reported. A kinematic one is not pushed
  // by physics, so the tram moves only where the test puts it.
  t->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
  t->gameObject()->AddComponent<BoxCollider>();
  Tagger* s = Tagged("Stop 1", stop);
  s->gameObject()->AddComponent<BoxCollider>()->isTrigger = true;
  s->gameObject()->AddComponent<Inspector>();
  // An untagged zone hears of the tram through its inspector only.
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->SetPosition({0, 0, 6});
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<Inspector>();
  Frames(1);
  EXPECT_TRUE(Take().empty());

  t->transform()->SetPosition({0, 0, 0});
  // More than one frame in contact, so reports of staying would turn up here if the tram's unset
  // flag did not hold them back.
  Frames(3);
  // The tram's flag brings three reports in a fixed order: its own tag, the registry, then the
  // inspector on the other object. Stop 1 has no flags set, so no line names it as the reporting
  // side.
  EXPECT_EQ(Take(),
            (Names{"tag Tram 0 Tram 1/Stop 1", "registry 0 Tram 1/Stop 1", "Stop 1 inspects trigger enter of Tram 1"}));
  t->transform()->SetPosition({0, 0, 6});
  Frames(1);
  Names moved = Take();
  // This one move leaves the stop and enters the zone in the same frame. The lines are sorted
  // because the order between the two contacts is not what is tested.
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (Names{"Stop 1 inspects trigger exit of Tram 1", "Zone inspects trigger enter of Tram 1",
                          "registry 2 Tram 1/Stop 1", "tag Tram 2 Tram 1/Stop 1"}));
}

TEST_F(TagRegistryTest, SolidContactsAreReportedLikeTriggerContacts) {
  auto tram = NewTag("Tram");
  auto car = NewTag("Car");
  TagsManager::OnTaggedCollisionEnter().AddListener(
      [this](Tagger* self, Tagger* other) { journal.push_back(self->name() + " hit " + other->name()); });
  TagsManager::OnTaggedCollisionStay().AddListener(
      [this](Tagger* self, Tagger* other) { journal.push_back(self->name() + " keeps touching " + other->name()); });
  Tagger* t = Tagged("Tram 1", tram, true, {-5, 0, 0});
  t->_collisionEnter = true;
  t->_collisionStay = true;
  t->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
  t->gameObject()->AddComponent<BoxCollider>();
  Tagger* c = Tagged("Car 1", car);
  c->_collisionEnter = true;
  c->gameObject()->AddComponent<BoxCollider>();
  c->gameObject()->AddComponent<Inspector>();
  Frames(1);
  t->transform()->SetPosition({0.5f, 0, 0});
  Frames(2);
  Names got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Names{"Car 1 hit Tram 1", "Car 1 inspects collision enter of Tram 1", "Tram 1 hit Car 1",
                        "Tram 1 keeps touching Car 1"}))
      << "the tram reports staying in contact once per step after the first; the car does not ask to";
  Frames(2);
  EXPECT_EQ(Take(), (Names{"Tram 1 keeps touching Car 1", "Tram 1 keeps touching Car 1"}));
}

TEST_F(TagRegistryTest, AWalkIsUndisturbedByTaggersChangingDuringItAndALaterWalkSeesThem) {
  auto car = NewTag("Car");
  for (const char* n : {"Car 1", "Car 2", "Car 3", "Car 4", "Car 5"}) Tagged(n, car);

  // Switching each object off as it is met takes it out of the enabled set
  // under the walk.
  Names walked;
  // Each step shrinks the enabled set, so a walk directly over that set would skip taggers or use
  // an iterator that is no longer valid. Meeting all five shows the walk keeps its own list.
  for (Tagger* t : TagsManager::GetAllTaggers()) {
    walked.push_back(t->name());
    t->gameObject()->SetActive(false);
  }
  EXPECT_EQ(walked, (Names{"Car 1", "Car 2", "Car 3", "Car 4", "Car 5"}));
  EXPECT_TRUE(TagsManager::_activeTaggers().empty());

  // The enabled set is empty by now, so this walk has to ask for the recorded taggers.
  for (Tagger* t : TagsManager::GetAllTaggers(true)) t->gameObject()->SetActive(true);
  ASSERT_EQ(TagsManager::_activeTaggers().size(), 5u);

  // The sequence is filtered as it is walked: one destroyed during the walk
  // is skipped, one enabled during it waits for the next walk.
  TaggerSequence cars = TagsManager::GetTaggersByTag("Car");
  walked.clear();
  for (Tagger* t : cars) {
    walked.push_back(t->name());
    if (t->name() == "Car 1") {
      // Index 1 is Car 2, because Car 1 is still enabled here and is switched off only at the end
      // of this step. The object is destroyed at once, before the walk reaches it.
      Object::DestroyImmediate(TagsManager::GetObjectsByTag("Car")[1]);
      Tagged("Car 6", car);
    }
    t->gameObject()->SetActive(false);
  }
  EXPECT_EQ(walked, (Names{"Car 1", "Car 3", "Car 4", "Car 5"}));
  // Walking the same sequence again reads the registry anew. The other cars were switched off
  // during the first walk, which leaves Car 6.
  EXPECT_EQ(NamesOf(cars), (Names{"Car 6"}));
  for (Tagger* t : TagsManager::GetAllTaggers(true)) t->gameObject()->SetActive(true);
  // The enabled set keeps the order of enabling. Car 6 was never switched off, so it comes first,
  // and the others follow as they were switched on again.
  EXPECT_EQ(NamesOf(cars), (Names{"Car 6", "Car 1", "Car 3", "Car 4", "Car 5"}));
}

class TaggedSceneTest : public GameTest {};

// Uses the real game scene, so it fails if the camera in the content loses its tagger or its tag
// is renamed.
TEST_F(TaggedSceneTest, TheGameSceneCameraCarriesItsTag) {
  LoadScene(1);
  GameObject* camera = TagsManager::GetObjectByTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->name, "Main Camera");
  // This is the tag text on the object itself, checked apart from the registry lookup that found
  // the camera.
  EXPECT_EQ(camera->tag, "MainCamera");
}

}  // namespace
