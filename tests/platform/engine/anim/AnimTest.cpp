/*
 * Checks timelines, animator states and particle systems by running a test world in steps of known
 * length. Most timeline and animator tests load a small JSON tree and activate it, then compare
 * component values and the calls recorded by a probe with the time that has passed. A timeline
 * samples time 0 on its first update, so it runs one frame behind the world clock, and the
 * expected numbers allow for that. The particle tests mostly build their systems in code with
 * simple rates and lifetimes, so that counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/content/Content.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/ParticleSystem.h"
#include "platform/engine/render/RenderScene.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Records the times its operations are called.
class EventProbe : public Component {
 public:
  // Each entry holds the operation's name and the unscaled time of the call, so the clock keeps
  // counting here even while the game is paused.
  std::vector<std::pair<std::string, float>> calls;
  void Hit() { calls.push_back({"Hit", Time::unscaledTime}); }
  void Done() { calls.push_back({"Done", Time::unscaledTime}); }
  // Publishing the two methods by name is what lets a timeline event in JSON reach them.
  static void Reflect(TypeBuilder<EventProbe>& t) { t.op("Hit", &EventProbe::Hit).op("Done", &EventProbe::Done); }
};

class AnimTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The JSON trees refer to the probe by this registered name, not by its class name, so it must
    // be known before any tree is loaded.
    RegisterType<EventProbe>("AnimEventProbe");
  }
  // Loads a tree that is expected to be valid and activates it. Activation is a separate step
  // after loading, and a failed load reports its first error and returns null.
  GameObject* Load(const std::string& json) {
    std::vector<ContentError> errors;
    GameObject* g = ContentLoader::LoadTree(Json::parse(json), "anim.json", nullptr, errors);
    EXPECT_NE(g, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    if (g) world->ActivateCreated({g});
    return g;
  }
  // The counterpart for bad content: loading must return no object, and the collected errors are
  // handed back for checking.
  std::vector<ContentError> LoadErrors(const std::string& json) {
    std::vector<ContentError> errors;
    EXPECT_EQ(ContentLoader::LoadTree(Json::parse(json), "anim.json", nullptr, errors), nullptr);
    return errors;
  }
};

// A save-me countdown: the circle empties over 2 s, events at 1 s and at the end.
const char* kCountdown = R"({"name": "SaveMe", "components": [
    {"type": "AnimEventProbe"},
    {"type": "Animation", "fields": {"useUnscaledTime": %UNSCALED%, "tracks": [
      {"path": "Circle", "type": "Image", "property": "fillAmount", "keys": [[0, 1], [2, 0]]},
      {"path": "Circle", "type": "Transform", "property": "scale", "keys": [[0, 1, 1, 1], [2, 2, 2, 2]], "smooth": true}],
     "events": [{"time": 1, "calls": [{"target": {"ref": ".", "component": "AnimEventProbe"}, "op": "Hit"}]},
                {"time": 2, "message": "Done"}]}}],
  "children": [{"name": "Circle", "components": [{"type": "Image"}]}]})";

// The template is not valid JSON until its ten-character placeholder has been replaced by true or
// false.
std::string Countdown(bool unscaled) {
  std::string s = kCountdown;
  s.replace(s.find("%UNSCALED%"), 10, unscaled ? "true" : "false");
  return s;
}

TEST_F(AnimTest, TimelineDrivesPropertiesAndFiresEventsAtTheirTimes) {
  GameObject* root = Load(Countdown(false));
  auto* probe = root->GetComponent<EventProbe>();
  auto* anim = root->GetComponent<Animation>();
  auto* circle = root->transform()->Find("Circle")->gameObject()->GetComponent<Image>();
  EXPECT_TRUE(anim->isPlaying());
  Seconds(0.5, 0.1);
  // Five frames of 0.1 s put the timeline at 0.4 s, so the fill is 1 - 0.4 / 2 = 0.8.
  EXPECT_NEAR(circle->fillAmount(), 0.8f, 0.06f);  // first update samples time 0
  Seconds(0.7, 0.1);
  ASSERT_EQ(probe->calls.size(), 1u);
  EXPECT_EQ(probe->calls[0].first, "Hit");
  // The timeline reaches 1 s on its eleventh frame, when the world clock shows 1.1 s.
  EXPECT_NEAR(probe->calls[0].second, 1.1f, 0.051f);
  // Now 22 frames have run. The timeline would be at 2.1 s, past its last key at 2 s, so the end
  // event has fired and playback has stopped.
  Seconds(1.0, 0.1);
  ASSERT_EQ(probe->calls.size(), 2u);
  EXPECT_EQ(probe->calls[1].first, "Done");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(circle->fillAmount(), 0.f) << "a one-time timeline stops on its last pose";
  EXPECT_NEAR(circle->transform()->localScale().x, 2.f, 1e-5f);
  Seconds(1.0, 0.1);
  // Another second adds no calls, so a finished timeline does not fire its events again.
  EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(AnimTest, ScaledTimelineWaitsWhileTheGameIsPausedAndUnscaledRunsOn) {
  GameObject* scaled = Load(Countdown(false));
  GameObject* unscaled = Load(Countdown(true));
  // With a time scale of 0 only the unscaled timeline moves on, and 3 s is enough for both of its
  // events.
  Time::timeScale = 0;
  Seconds(3, 0.1);
  EXPECT_TRUE(scaled->GetComponent<EventProbe>()->calls.empty());
  // The paused timeline has not ended. It is still playing at its start, which is why it can
  // finish once the scale is back at 1.
  EXPECT_TRUE(scaled->GetComponent<Animation>()->isPlaying());
  EXPECT_EQ(unscaled->GetComponent<EventProbe>()->calls.size(), 2u);
  Time::timeScale = 1;
  Seconds(2.5, 0.1);
  EXPECT_EQ(scaled->GetComponent<EventProbe>()->calls.size(), 2u);
}

TEST_F(AnimTest, ReenablingRestartsFromTheBeginning) {
  GameObject* root = Load(Countdown(false));
  auto* probe = root->GetComponent<EventProbe>();
  // Stops between the two events: the one at 1 s has fired and the one at 2 s has not.
  Seconds(1.5, 0.1);
  ASSERT_EQ(probe->calls.size(), 1u);
  root->SetActive(false);
  Seconds(1, 0.1);
  root->SetActive(true);
  Frames(1, 0.1);
  // A fill of 1 is the value of the first key, so the timeline went back to 0 and did not resume
  // from where it was switched off.
  EXPECT_NEAR(root->transform()->Find("Circle")->gameObject()->GetComponent<Image>()->fillAmount(), 1.f, 1e-5f);
  Seconds(1.2, 0.1);
  EXPECT_EQ(probe->calls.size(), 2u) << "the 1 s event fires again after the restart";
  EXPECT_EQ(probe->calls[1].first, "Hit");
}

TEST_F(AnimTest, LoopAndPingPongFireEventsEveryPass) {
  GameObject* root = Load(R"({"name": "Blink", "components": [
      {"type": "AnimEventProbe"},
      {"type": "Animation", "fields": {"wrapMode": "PingPong", "length": 1, "tracks": [
        {"type": "CanvasGroup", "property": "alpha", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0.25, "message": "Hit"}]}},
      {"type": "CanvasGroup"}]})");
  // Forward, back, and forward again; the timeline starts one frame late.
  Seconds(2.2, 0.05);
  // The 44 frames put the timeline at 43 * 0.05 = 2.15 s. With a length of 1 that is 0.15 into the
  // third pass, which runs forward again, so alpha is 0.15.
  auto* probe = root->GetComponent<EventProbe>();
  ASSERT_EQ(probe->calls.size(), 2u) << "at 0.25 and at 1.75 going back; 2.25 is still to come";
  // On the way back the event's position 0.25 is reached at 2 - 0.25 = 1.75 s, and the one-frame
  // delay makes that 1.8 s on the clock.
  EXPECT_NEAR(probe->calls[1].second, 1.8f, 0.03f);
  EXPECT_NEAR(root->GetComponent<CanvasGroup>()->alpha, 0.15f, 0.01f);
  // Two more frames bring the timeline to 2.25 s, where the forward pass meets the event for the
  // third time.
  Seconds(0.1, 0.05);
  EXPECT_EQ(probe->calls.size(), 3u);
  EXPECT_TRUE(root->GetComponent<Animation>()->isPlaying());
}

TEST_F(AnimTest, BadTracksAreContentErrorsAndMissingTargetsWarn) {
  auto errors = LoadErrors(R"({"name": "A", "components": [{"type": "Animation", "fields": {"tracks": [
      {"type": "Image", "property": "glow", "keys": [[0, 1]]},
      {"type": "Transform", "property": "position", "keys": [[0, 1]]}]}}]})");
  // Both tracks are reported from a single load, so the loader does not give up at the first bad
  // one. A key is a time followed by its values, and [0, 1] therefore offers one value where a
  // position needs three.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].reason.find("\"Image.glow\" cannot be animated"), std::string::npos) << errors[0].ToString();
  EXPECT_NE(errors[1].reason.find("takes 3 value(s)"), std::string::npos) << errors[1].ToString();

  // A path that leads nowhere is not a load error. The tree loads, and the problem shows up as a
  // warning once the timeline runs.
  Load(R"({"name": "B", "components": [{"type": "Animation", "fields": {"tracks": [
      {"path": "Gone", "type": "Image", "property": "fillAmount", "keys": [[0, 1], [1, 0]]}]}}]})");
  Seconds(0.5);
  EXPECT_EQ(log.Count("no Image at \"Gone\""), 1) << "warned once, not every frame";
}

TEST_F(AnimTest, ActiveTrackSwitchesAChildOnAndOff) {
  GameObject* root = Load(R"({"name": "Panel", "components": [{"type": "Animation", "fields": {"tracks": [
      {"path": "Label", "type": "GameObject", "property": "active", "keys": [[0, false], [0.5, true], [1, false]]}]}}],
    "children": [{"name": "Label"}]})");
  GameObject* label = root->transform()->Find("Label")->gameObject();
  // With the one-frame delay the three checks look at about 0.2 s, 0.6 s and past the end at 1 s.
  // The value holds from one key to the next, so the label is off, on and off.
  Seconds(0.3, 0.1);
  EXPECT_FALSE(label->activeSelf());
  Seconds(0.4, 0.1);
  EXPECT_TRUE(label->activeSelf());
  Seconds(0.5, 0.1);
  EXPECT_FALSE(label->activeSelf());
}

TEST_F(AnimTest, AnimatorParametersAndStates) {
  // States are listed in order of precedence, each tied to one parameter. Idle is not among them
  // and serves as the state when no parameter is set.
  GameObject* ped = Load(R"({"name": "Ped", "components": [{"type": "Animator", "fields": {
      "parameters": [{"name": "Iswalk", "type": "Bool"}, {"name": "Hited", "type": "Bool"},
                     {"name": "Cheer", "type": "Trigger"}, {"name": "Speed", "type": "Float", "value": 1.5}],
      "states": [{"name": "Fall", "parameter": "Hited"}, {"name": "Dance", "parameter": "Cheer"},
                 {"name": "Walk", "parameter": "Iswalk"}],
      "defaultState": "Idle"}}]})");
  auto* a = ped->GetComponent<Animator>();
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
  a->SetBool("Iswalk", true);
  EXPECT_TRUE(a->GetBool("Iswalk"));
  // The state changes inside the setter, with no frame needed in between.
  EXPECT_EQ(a->currentState(), "Walk");
  Seconds(0.5);
  EXPECT_NEAR(a->stateTime(), 0.5f, 0.02f);
  a->SetBool("Hited", true);
  EXPECT_EQ(a->currentState(), "Fall") << "earlier states win";
  // Entering a new state starts its time again from 0.
  EXPECT_FLOAT_EQ(a->stateTime(), 0.f);
  a->SetBool("Hited", false);
  // Iswalk is still true at this point, but Dance stands before Walk in the list and so takes
  // over.
  a->SetTrigger("Cheer");
  EXPECT_EQ(a->currentState(), "Dance");
  EXPECT_FALSE(a->GetBool("Cheer")) << "the trigger is used up";

  a->SetBool("IsWalk", true);  // wrong case: a content typo
  EXPECT_TRUE(log.Contains(LogType::Warning, "no parameter named \"IsWalk\""));
  // A setter of the wrong type is answered with a warning that names the declared type.
  a->SetFloat("Iswalk", 2.f);
  EXPECT_TRUE(log.Contains(LogType::Warning, "is a Bool, not a Float"));
  // Play picks a state directly, even though Iswalk is still set and would lead to Walk.
  a->Play("Idle");
  EXPECT_TRUE(a->IsInState("Idle"));

  auto* free = GameObject::Create("Plain")->AddComponent<Animator>();
  free->SetBool("IsDrop", true);
  EXPECT_TRUE(free->GetBool("IsDrop")) << "an animator without declared parameters takes any name";
}

class ParticleTest : public AnimTest {
 protected:
  // Common settings for predictable counts: 20 particles per second that live 0.5 s, in a cycle of
  // 1 s. The fixed seed makes runs repeatable, and automatic play is off so that a test chooses
  // the start.
  ParticleSystem* Make(const char* name, Transform* parent, bool loop) {
    auto* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = loop;
    ps->duration = 1.f;
    ps->rateOverTime = 20.f;
    ps->startLifetime = 0.5f;
    ps->randomSeed = 7;
    return ps;
  }
};

TEST_F(ParticleTest, PlayAndStopReachTheChildren) {
  ParticleSystem* parent = Make("Win", nullptr, true);
  ParticleSystem* child = Make("Sunshine", parent->transform(), true);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Seconds(0.4);
  // 20 per second for 0.4 s gives 8, and none has reached its 0.5 s lifetime yet. The tolerance of
  // 1 covers frame rounding.
  EXPECT_NEAR(parent->particleCount(), 8, 1);
  EXPECT_NEAR(child->particleCount(), 8, 1);
  parent->Stop();
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  int alive = child->particleCount();
  Seconds(0.2);
  EXPECT_GT(child->particleCount(), 0) << "particles already out live on";
  EXPECT_LE(child->particleCount(), alive);
  // By now 0.7 s have passed since Stop, longer than any particle lives, so the child must be
  // empty.
  Seconds(0.5);
  EXPECT_EQ(child->particleCount(), 0);

  // Passing false starts the parent alone, whereas the plain call above also started the child.
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  Seconds(0.2);
  // Unlike Stop, Clear removes the live particles at once, without another frame.
  parent->Clear();
  EXPECT_EQ(parent->particleCount(), 0);
}

TEST_F(ParticleTest, OneCycleWithABurstEndsWhenItsLastParticleDies) {
  ParticleSystem* ps = Make("Coin Burst", nullptr, false);
  // With the steady rate at 0, all particles come from the burst of 12 at time 0.
  ps->rateOverTime = 0;
  ps->bursts = {{0.f, 12}};
  ps->gravityModifier = 1.f;
  ps->simulationSpace = ParticleSpace::World;
  ps->transform()->SetPosition({0, 5, 0});
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  // Just short of the 0.5 s lifetime, so all 12 are still there.
  Seconds(0.45);
  EXPECT_EQ(ps->particleCount(), 12);
  for (auto& p : ps->particles()) EXPECT_LT(p.velocity.y, ps->startSpeed) << "gravity pulls every particle down";
  EXPECT_TRUE(ps->isPlaying());
  // This passes the lifetime and the particles are gone. The system is checked for its end only
  // after another 0.5 s, when its 1 s duration is over too.
  Seconds(0.1);
  EXPECT_EQ(ps->particleCount(), 0);
  Seconds(0.5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, PlayOnAwakeAndTheRendererSeesLiveParticles) {
  GameObject* fx = Load(R"({"name": "Sparks", "transform": {"position": [0, 2, 0]}, "components": [
      {"type": "ParticleSystem", "fields": {"rateOverTime": 50, "startLifetime": 1, "startSize": 0.3,
        "startColor": [1, 0.8, 0], "shape": "Sphere", "radius": 0.5, "startSpeed": 0}}]})");
  auto* ps = fx->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  Seconds(0.5);
  RenderScene s = RenderScene::Collect();
  ASSERT_EQ(s.particles.size(), 1u);
  ASSERT_EQ(int(s.particles[0].particles.size()), ps->particleCount());
  // 50 per second over 0.5 s makes about 25, and with a lifetime of 1 s none has died yet.
  EXPECT_GT(ps->particleCount(), 20);
  for (auto& b : s.particles[0].particles) {
    // The start speed is 0, so particles stay where they were born, within 0.5 of the emitter at
    // (0, 2, 0). The small margin allows for float rounding.
    EXPECT_LE(Vector3::Distance(b.position, {0, 2, 0}), 0.5f + 1e-4f) << "still inside the emitting sphere";
    EXPECT_FLOAT_EQ(b.size, 0.3f);
    EXPECT_LE(b.color.a, 1.f);
  }
  fx->SetActive(false);
  // Collect gathers the scene anew, so an object switched off is missing from the next result
  // without a frame in between.
  EXPECT_TRUE(RenderScene::Collect().particles.empty());
}

}  // namespace
