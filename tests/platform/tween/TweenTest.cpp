/*
 * Checks tweens and sequences against simulated time: a test builds them on fresh transforms,
 * steps the world with Frames(count, seconds), and compares positions, rotations, callbacks and
 * activity with values worked out by hand. Part-way values are compared within a tolerance, while
 * end values are mostly compared exactly, because a tween has to land on its target whatever
 * rounding gathered on the way. Tweens run from creation without a play call, so the order of
 * building, stepping and checking matters. The engine's time scale is global, so the fixture
 * restores it after a test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/time/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "support/WorldFixture.h"

using namespace platform::tween;
using engine::GameObject;
using engine::Vector3;

namespace {
constexpr double kDt = 0.1;  // exact enough in binary to keep frame counts honest

// Compares per component, so a failure names the axis. The tolerance absorbs float rounding;
// rotation checks pass a wider one because their angles are converted back from a quaternion.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class TweenTest : public WorldTest {
 protected:
  engine::Transform* NewTransform(Vector3 at = {}) {
    auto* go = GameObject::Create("Tweened");
    go->transform()->SetPosition(at);
    return go->transform();
  }
  // The time scale outlives the world. Without this reset, a test that leaves it at 0 would freeze
  // the game-time tweens of the tests that run after it in the same process.
  void TearDown() override {
    engine::Time::timeScale = 1;
    WorldTest::TearDown();
  }
};

TEST_F(TweenTest, EachKindEndsExactlyOnItsValueAtItsDuration) {
  auto* t = NewTransform({1, 2, 3});
  // Holds factories rather than finished tweens: a tween starts running when it is made, so
  // building them all up front would let the later ones play out during the first case's frames.
  struct Case {
    const char* name;
    std::function<TweenPtr()> make;
    std::function<void()> check;
  };
  std::vector<Case> cases = {
      {"move", [&] { return DOMove(t, {4, 5, 6}, 1); }, [&] { EXPECT_EQ(t->position(), (Vector3{4, 5, 6})); }},
      {"local move y", [&] { return DOLocalMoveY(t, -2.5f, 1); },
       [&] { EXPECT_EQ(t->localPosition().y, -2.5f); }},
      {"scale", [&] { return DOScale(t, 0.3f, 1); }, [&] { EXPECT_EQ(t->localScale(), (Vector3{0.3f, 0.3f, 0.3f})); }},
      {"rotate shortest", [&] { return DORotate(t, {0, 90, 0}, 1); },
       [&] { ExpectNear(t->eulerAngles(), {0, 90, 0}, 1e-3f); }},
      {"generic float", [&] {
         // Static, so the captureless getter, setter and completion callback can reach it. The
         // factory sets it again because a static keeps its last value. The check below cannot see
         // this variable, so the end value is tested in OnComplete instead.
         static float v;
         v = 0.1f;
         return To<float>([] { return v; }, [](const float& x) { v = x; }, 0.7f, 1)->OnComplete([] {
           EXPECT_EQ(v, 0.7f);
         });
       },
       [] {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tw = c.make();
    // Nine frames reach 0.9 s of the 1 s duration, so the tween must still be active; the tenth
    // must both write the end value and kill it.
    Frames(9, kDt);
    EXPECT_TRUE(tw->IsActive()) << "ended early";
    Frames(1, kDt);
    EXPECT_FALSE(tw->IsActive()) << "not killed at its end";
    c.check();
  }
}

TEST_F(TweenTest, EaseShapesTheWayNotTheEnds) {
  // Curves may leave the 0..1 range on the way, as the back eases do below, so the two ends are
  // what these eases have in common. They are compared exactly, since end values elsewhere rely on
  // it.
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine, Ease::InBack,
                 Ease::OutBack, Ease::OutBounce, Ease::Unset}) {
    EXPECT_EQ(Evaluate(e, 0.f), 0.f);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f);
  }
  // InQuad is t squared, so 0.5 gives 0.25; OutQuad is 1 - (1 - t) squared, so 0.5 gives 0.75.
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, 0.5f), 0.75f) << "the default ease is OutQuad";
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutSine, 0.5f), 0.5f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f) << "InBack pulls back first";
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f) << "OutBack overshoots";

  auto* t = NewTransform();
  DOMoveX(t, 10, 1)->SetEase(Ease::Linear);
  Frames(3, kDt);
  EXPECT_NEAR(t->position().x, 3.f, 1e-4f);
}

TEST_F(TweenTest, DelayRelativeAndStartValueReadWhenTheDelayEnds) {
  auto* t = NewTransform({1, 0, 0});
  // The relative end is the start value plus 2, and the start is read once the 0.5 s delay is
  // over. The object is moved to 5 at 0.3 s, so the tween runs from 5 to 7 and stands at 6 after
  // 1.0 s. Reading the start at creation would have ended it at 3.
  auto tw = DOMoveX(t, 2, 1)->SetRelative()->SetDelay(0.5f)->SetEase(Ease::Linear);
  Frames(3, kDt);
  t->SetPosition({5, 0, 0});  // moved while the tween still waits
  Frames(2, kDt);
  EXPECT_TRUE(tw->HasStarted());
  Frames(5, kDt);
  EXPECT_NEAR(t->position().x, 6.f, 1e-4f);
  Frames(5, kDt);
  EXPECT_EQ(t->position().x, 7.f);
}

TEST_F(TweenTest, LoopsYoyoEndsAtStartIncrementalKeepsGoing) {
  auto* a = NewTransform();
  auto* b = NewTransform();
  auto* c = NewTransform();
  int steps = 0;
  // No ease is set, so the default OutQuad applies. At 1.5 s the way back is half done and the
  // mirrored path gives OutQuad(0.5) = 0.75; easing the return afresh would give 1 - 0.75 = 0.25.
  // The step callback counts the final loop too, hence 2.
  DOMoveX(a, 1, 1)->SetLoops(2, LoopType::Yoyo)->OnStepComplete([&] { ++steps; });
  // Each loop begins where the previous one ended: 1.5 s is halfway from 1 to 2, and three loops
  // end at 3. The Restart tween below jumps back to 0 instead, so it reads 0.5 at the same moment.
  DOMoveX(b, 1, 1)->SetLoops(3, LoopType::Incremental)->SetEase(Ease::Linear);
  DOMoveX(c, 1, 1)->SetLoops(2, LoopType::Restart)->SetEase(Ease::Linear);
  Frames(15, kDt);
  EXPECT_NEAR(a->position().x, 0.75f, 1e-4f) << "yoyo comes back along the mirrored eased path";
  EXPECT_NEAR(b->position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(c->position().x, 0.5f, 1e-4f);
  Frames(15, kDt);
  EXPECT_EQ(a->position().x, 0.f);
  EXPECT_NEAR(b->position().x, 3.f, 1e-4f);
  EXPECT_EQ(c->position().x, 1.f);
  EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, HugeAndEndlessLoopCountsRun) {
  auto* a = NewTransform();
  auto* b = NewTransform();
  auto big = DOLocalMoveZ(a, 1, 0.75f)->SetLoops(INT_MAX, LoopType::Yoyo)->SetEase(Ease::InOutQuad);
  auto endless = DOMoveX(b, 1, 0.5f)->SetLoops(-1, LoopType::Incremental)->SetEase(Ease::Linear);
  // INT_MAX loops of 0.75 s last about 1.6e9 s. Neighbouring floats are 128 s apart at that size,
  // so the total and the play position need double precision to tell single loops apart.
  EXPECT_GT(big->FullDuration(), 1.5e9);
  Frames(100, kDt);  // 10 s
  EXPECT_TRUE(big->IsPlaying());
  // 10 s / 0.75 s is 13.33, so 13 loops are complete. The endless tween gains 1 per 0.5 s and so
  // reaches 20.
  EXPECT_EQ(big->CompletedLoops(), 13);
  EXPECT_NEAR(b->position().x, 20.f, 1e-3f);
  // Jumps to the middle of the last loop. INT_MAX is odd, so that loop has an even zero-based
  // index and runs forward, which is why Complete leaves the value at 1 rather than 0.
  big->Goto(0.75 * (double(INT_MAX) - 1) + 0.375);
  EXPECT_NEAR(a->localPosition().z, 0.5f, 1e-3f) << "the last loop of INT_MAX";
  big->Complete();
  EXPECT_EQ(a->localPosition().z, 1.f) << "an odd count of yoyo loops ends at the end value";
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
  auto* scaled = NewTransform();
  auto* real = NewTransform();
  DOMoveX(scaled, 1, 1)->SetEase(Ease::Linear);
  // SetUpdate(true) makes the tween ignore the time scale. Four 0.1 s frames at scale 0.5 move the
  // scaled one by 0.2 and this one by 0.4.
  DOMoveX(real, 1, 1)->SetEase(Ease::Linear)->SetUpdate(true);
  engine::Time::timeScale = 0.5f;
  Frames(4, kDt);
  EXPECT_NEAR(scaled->position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(real->position().x, 0.4f, 1e-4f);
  engine::Time::timeScale = 0;
  Frames(4, kDt);
  EXPECT_NEAR(scaled->position().x, 0.2f, 1e-4f) << "game-time tweens stand still at time scale 0";
  EXPECT_NEAR(real->position().x, 0.8f, 1e-4f);
}

TEST_F(TweenTest, CallbacksRunOnceInOrder) {
  auto* t = NewTransform();
  std::vector<std::string> calls;
  int updates = 0;
  DOMoveX(t, 1, 0.3f)
      ->OnStart([&] { calls.push_back("start"); })
      ->OnUpdate([&] { ++updates; })
      ->OnComplete([&] { calls.push_back("complete"); });
  // The tween needs three frames and gets ten; the spare seven would expose a callback that
  // repeats after the end. The three updates include the frame that completes it.
  Frames(10, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(updates, 3);
}

TEST_F(TweenTest, ControlsPauseRestartGotoKillAndBackwards) {
  auto* t = NewTransform();
  bool completed = false;
  // Auto-kill is off so that the tween survives its completion and can be restarted below.
  auto tw = DOMoveX(t, 10, 1)->SetEase(Ease::Linear)->SetAutoKill(false)->OnComplete([&] { completed = true; });
  Frames(3, kDt);
  tw->Pause();
  Frames(3, kDt);
  EXPECT_NEAR(t->position().x, 3.f, 1e-4f);
  EXPECT_FALSE(tw->IsPlaying());
  tw->PlayBackwards();
  Frames(2, kDt);
  EXPECT_NEAR(t->position().x, 1.f, 1e-4f);
  // One frame is enough to go from 1 back to 0. The other four check that the tween stops at its
  // start instead of running on below it.
  Frames(5, kDt);
  EXPECT_EQ(t->position().x, 0.f);
  EXPECT_FALSE(tw->IsPlaying()) << "stops once rewound";
  tw->Goto(0.5);
  EXPECT_NEAR(t->position().x, 5.f, 1e-4f);
  tw->Restart();
  EXPECT_EQ(t->position().x, 0.f);
  Frames(10, kDt);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(tw->IsActive()) << "auto-kill off keeps it";
  completed = false;
  tw->Restart();
  Frames(2, kDt);
  // Passing true completes before killing: the value jumps to the end and OnComplete fires, which
  // is why the flag was cleared first. The handle stays usable afterwards, but Restart no longer
  // has an effect.
  tw->Kill(true);
  EXPECT_TRUE(completed);
  EXPECT_EQ(t->position().x, 10.f);
  EXPECT_FALSE(tw->IsActive());
  tw->Restart();
  Frames(2, kDt);
  EXPECT_EQ(t->position().x, 10.f) << "a killed tween ignores controls";
}

TEST_F(TweenTest, ByIdAndByTarget) {
  auto* a = NewTransform();
  auto* b = NewTransform();
  auto ta = DOMoveX(a, 1, 1)->SetId("GamePlayButton")->SetAutoKill(false);
  auto tb = DOMoveX(b, 1, 1)->SetId("Other");
  // Both tweens finish here. The one with auto-kill off is kept and can still be found by its id;
  // the other is gone, so the kill by target below counts just the new tween on b.
  Frames(10, kDt);
  EXPECT_EQ(RestartById("GamePlayButton"), 1);
  EXPECT_EQ(a->position().x, 0.f);
  auto tc = DOMoveY(b, 1, 1);
  EXPECT_EQ(KillTweensOf(b->gameObject()), 1) << "an object matches the tweens of its transform";
  EXPECT_FALSE(tc->IsActive());
  EXPECT_EQ(PlayBackwardsById("GamePlayButton"), 1);
  EXPECT_EQ(KillById("missing"), 0);
}

TEST_F(TweenTest, TweenDiesQuietlyWithItsTarget) {
  auto* t = NewTransform();
  bool completed = false;
  auto tw = DOMoveX(t, 1, 1)->OnComplete([&] { completed = true; });
  // Stands outside the sequence with a living target. It is the control: destroying other objects
  // must leave it running.
  auto seqChild = DOMoveY(NewTransform(), 1, 1);
  auto victim = seqChild;
  auto seq = Sequence::Create()->Append(DOMoveZ(NewTransform(), 1, 1));
  auto* doomed = NewTransform();
  seq->Join(DOMoveZ(doomed, 1, 1));
  Frames(2, kDt);
  engine::Object::Destroy(t->gameObject());
  engine::Object::Destroy(doomed->gameObject());
  Frames(2, kDt);
  EXPECT_FALSE(tw->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_FALSE(seq->IsActive()) << "a sequence dies with any of its children's targets";
  EXPECT_TRUE(victim->IsActive());
  // Losing a target is an ordinary event and must not log a warning or an error.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TweenTest, SequenceTimingAppendJoinInsertIntervals) {
  auto* a = NewTransform();
  auto* b = NewTransform();
  auto* c = NewTransform();
  std::vector<std::string> calls;
  auto seq = Sequence::Create();
  seq->Append(DOMoveX(a, 1, 1)->SetEase(Ease::Linear));                            // 0..1
  // Join starts together with the last appended child. It is shorter than that child, so the
  // interval still begins at 1 and not at 0.5.
  seq->Join(DOMoveY(b, 1, 0.5f)->SetEase(Ease::Linear));                           // 0..0.5
  seq->AppendInterval(0.5f);                                                        // ..1.5
  seq->Append(DOMoveX(a, 3, 1)->SetEase(Ease::Linear));                            // 1.5..2.5 from 1
  // Insert places a child at a fixed time and leaves the append position alone, so the callback
  // appended below still lands at 2.5.
  seq->Insert(0.2f, DOMoveZ(c, 1, 0.2f)->SetEase(Ease::Linear));                   // 0.2..0.4
  seq->InsertCallback(1.0f, [&] { calls.push_back("at 1"); });
  seq->AppendCallback([&] { calls.push_back("end"); });
  // Shifts what is already placed, the inserted callback included: it now fires at 1.5 s, the
  // second move runs from 2.0 to 3.0 s, and the total is 3.0.
  seq->PrependInterval(0.5f);                                                       // everything +0.5
  seq->OnComplete([&] { calls.push_back("complete"); });
  EXPECT_FLOAT_EQ(seq->duration(), 3.0f);
  Frames(5, kDt);  // 0.5: nothing has started
  EXPECT_EQ(a->position(), Vector3{});
  // 0.8 s less the prepended 0.5 is 0.3 on the timeline above: a is at 0.3, b at 0.3 / 0.5 = 0.6,
  // and c at (0.3 - 0.2) / 0.2 = 0.5.
  Frames(3, kDt);  // 0.8
  EXPECT_NEAR(a->position().x, 0.3f, 1e-4f);
  EXPECT_NEAR(b->position().y, 0.6f, 1e-4f);
  EXPECT_NEAR(c->position().z, 0.5f, 1e-4f);
  Frames(12, kDt);  // 2.0: halfway through the interval
  EXPECT_EQ(a->position().x, 1.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"at 1"}));
  Frames(5, kDt);  // 2.5: the second move started from where the first ended
  // Halfway from 1 to 3. Had the second move read its start when the sequence was built, it would
  // run from 0 and be at 1.5 here.
  EXPECT_NEAR(a->position().x, 2.f, 1e-4f);
  Frames(10, kDt);
  EXPECT_EQ(a->position().x, 3.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"at 1", "end", "complete"}));
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceLoopsNestingAndCallbacksPerLoop) {
  auto* a = NewTransform();
  int cues = 0, starts = 0;
  auto inner = Sequence::Create();
  inner->Append(DOMoveX(a, 1, 0.5f)->SetEase(Ease::Linear)->SetRelative());
  auto outer = Sequence::Create();
  // The callback sits at time 0 of the outer sequence and fires again in each loop, whereas
  // OnStart fires once for the whole run.
  outer->AppendCallback([&] { ++cues; })->Append(inner);
  outer->SetLoops(3, LoopType::Incremental);
  outer->OnStart([&] { ++starts; });
  // Three loops of 0.5 s fill exactly 1.5 s, and each adds the inner move's relative 1 to reach 3.
  Frames(15, kDt);
  EXPECT_NEAR(a->position().x, 3.f, 1e-4f) << "incremental loops carry relative children on";
  EXPECT_EQ(cues, 3);
  EXPECT_EQ(starts, 1);

  auto* b = NewTransform();
  auto yoyo = Sequence::Create()->Append(DOMoveX(b, 2, 1)->SetEase(Ease::Linear));
  yoyo->SetLoops(2, LoopType::Yoyo);
  Frames(15, kDt);
  EXPECT_NEAR(b->position().x, 1.f, 1e-4f);
  Frames(5, kDt);
  EXPECT_EQ(b->position().x, 0.f);
}

TEST_F(TweenTest, SequenceRefusesBadChildren) {
  auto* a = NewTransform();
  auto running = DOMoveX(a, 1, 1);
  Frames(1, kDt);
  auto seq = Sequence::Create();
  // The chain goes on after a refused child, so both refusals can be tested in one statement; each
  // logs its own warning and adds nothing.
  seq->Append(running)->Append(nullptr);
  EXPECT_EQ(seq->childCount(), 0);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "already started"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no tween was given"));
  auto endless = DOMoveY(a, 1, 1)->SetLoops(-1);
  seq->Append(endless);
  // An endless child would give the sequence no end, so it counts as a single loop of 1 s.
  EXPECT_FLOAT_EQ(seq->duration(), 1.f);
  // A missing target still yields a tween that can be dereferenced, already inactive, so a
  // caller's chained setters do not meet a null pointer.
  EXPECT_TRUE(DOMove(nullptr, {}, 1)->IsActive() == false);
}

TEST_F(TweenTest, PunchStartsAndEndsOnTheStartValue) {
  auto* t = NewTransform({1, 2, 3});
  // Starting away from identity shows that the punch returns to the rotation it found, not to
  // zero.
  t->SetLocalEulerAngles({0, 30, 0});
  auto start = t->localRotation();
  DOPunchRotation(t, {10, 10, 30}, 1, 3, 0.5f)->SetEase(Ease::OutBounce)->SetUpdate(true);
  auto* s = NewTransform();
  DOPunchScale(s, {1, 1, 1}, 1, 3, 0);
  float maxAngle = 0, minScale = 1e9f, maxScale = 0;
  // Samples 100 small steps because the extremes lie somewhere inside the swing; the last step is
  // the end of the 1 s duration.
  for (int i = 0; i < 100; ++i) {
    Frames(1, 0.01);
    maxAngle = std::max(maxAngle, engine::Quaternion::Angle(start, t->localRotation()));
    minScale = std::min(minScale, s->localScale().x);
    maxScale = std::max(maxScale, s->localScale().x);
  }
  EXPECT_GT(maxAngle, 10.f) << "it did punch";
  auto end = t->localRotation();
  EXPECT_NEAR(end.x, start.x, 1e-6f);
  EXPECT_NEAR(end.y, start.y, 1e-6f);
  EXPECT_NEAR(end.z, start.z, 1e-6f);
  EXPECT_NEAR(end.w, start.w, 1e-6f);
  EXPECT_EQ(s->localScale(), Vector3::one());
  EXPECT_GE(minScale, 1.f - 1e-5f) << "elasticity 0 never swings back past the start";
  EXPECT_GT(maxScale, 1.5f);
  EXPECT_EQ(PunchShape(0.f, 3, 1), 0.f);
  EXPECT_EQ(PunchShape(1.f, 3, 1), 0.f);
}

TEST_F(TweenTest, JumpPeaksAtItsPowerAndLandsOnTarget) {
  auto* t = NewTransform({0, 1, 0});
  // The hop is added on top of the straight line to the target. At 0.5 s, after the frame with i
  // == 49, that gives x = 2 and y = 1 + 2 = 3, the peak.
  DOJump(t, {4, 1, 0}, 2, 1, 1)->SetEase(Ease::Linear);
  float peak = 0;
  for (int i = 0; i < 100; ++i) {
    Frames(1, 0.01);
    peak = std::max(peak, t->position().y);
    if (i == 49) ExpectNear(t->position(), {2, 3, 0});
  }
  EXPECT_NEAR(peak, 3.f, 1e-4f);
  EXPECT_EQ(t->position(), (Vector3{4, 1, 0}));

  auto* two = NewTransform();
  // Two hops share the 1 s, so they peak at 0.25 and 0.75 s and meet the falling line at 0.5 s. At
  // the first peak the line is at -0.25 and the power adds 1.
  DOJump(two, {0, -1, 0}, 1, 2, 1)->SetEase(Ease::Linear);
  Frames(25, 0.01);
  EXPECT_NEAR(two->position().y, -0.25f + 1.f, 1e-4f) << "the first of two hops peaks at a quarter";
  Frames(25, 0.01);
  EXPECT_NEAR(two->position().y, -0.5f, 1e-4f) << "between hops it touches the line";
  Frames(50, 0.01);
  EXPECT_EQ(two->position(), (Vector3{0, -1, 0}));
}

TEST_F(TweenTest, RotationModes) {
  auto* fast = NewTransform();
  fast->SetEulerAngles({0, 350, 0});
  // From 350 to 10 the short way is 20 degrees through 360, so halfway is 0; the long way round
  // would pass through 180.
  DORotate(fast, {0, 10, 0}, 1)->SetEase(Ease::Linear);
  auto* beyond = NewTransform();
  // A full turn ends on the rotation it began with, so interpolating between the two rotations
  // would not move at all. This mode interpolates the angles, giving 180 halfway.
  DOLocalRotate(beyond, {0, 360, 0}, 1, RotateMode::FastBeyond360)->SetRelative()->SetEase(Ease::Linear);
  auto* localAdd = NewTransform();
  localAdd->SetEulerAngles({90, 0, 0});
  DOLocalRotate(localAdd, {0, 0, 90}, 1, RotateMode::LocalAxisAdd)->SetEase(Ease::Linear);
  Frames(5, kDt);
  EXPECT_NEAR(fast->eulerAngles().y, 0.f, 1e-2f) << "shortest way crosses 360";
  EXPECT_NEAR(beyond->localEulerAngles().y, 180.f, 1e-2f) << "a full turn is half done";
  Frames(5, kDt);
  EXPECT_NEAR(fast->eulerAngles().y, 10.f, 1e-3f);
  EXPECT_LT(engine::Quaternion::Angle(beyond->localRotation(), engine::Quaternion::identity()), 0.05f);
  // The added turn is multiplied on the right, so it goes round the object's own z axis, already
  // tilted by the first 90 degrees. Swapping the factors would give a different rotation.
  auto expect = engine::Quaternion::Euler(90, 0, 0) * engine::Quaternion::Euler(0, 0, 90);
  EXPECT_LT(engine::Quaternion::Angle(localAdd->localRotation(), expect), 0.05f);
}

}  // namespace
