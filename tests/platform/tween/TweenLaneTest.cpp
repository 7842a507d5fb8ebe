// Running tweens are moved by the manager's lanes and fall back to their own
// full tick whenever something is due. These tests pin what that split must
// not change: the values shown, the callbacks, kills from inside callbacks,
// dead targets and handles that outlive their tweens.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/time/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "support/WorldFixture.h"

using namespace platform::tween;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

class TweenLaneTest : public WorldTest {
 protected:
  Transform* NewTransform(Vector3 at = {}) {
    auto* go = GameObject::Create("Tweened");
    go->transform()->SetLocalPosition(at);
    return go->transform();
  }
  void TearDown() override {
    engine::Time::timeScale = 1;
    WorldTest::TearDown();
  }
};

// A tween with an OnUpdate never enters a lane (it has something to call
// every frame), so it shows what the full tick alone would show. Its twin
// without one runs in a lane: both must show the very same bits on every
// frame, across loop ends, for every kind of value and loop.
TEST_F(TweenLaneTest, LaneShowsExactlyWhatTheFullTickShows) {
  struct Case {
    const char* name;
    Ease ease;
    int loops;
    LoopType type;
    bool relative;
    TweenPtr (*make)(Transform*);
    Vector3 (*read)(const Transform*);
  };
  auto localPos = [](const Transform* t) { return t->localPosition(); };
  auto worldPos = [](const Transform* t) { return t->position(); };
  auto scale = [](const Transform* t) { return t->localScale(); };
  const std::vector<Case> cases = {
      {"local y yoyo for ever", Ease::InOutQuad, -1, LoopType::Yoyo, false,
       [](Transform* t) { return DOLocalMoveY(t, 1.5f, 0.37f); }, localPos},
      {"world x incremental", Ease::Linear, 7, LoopType::Incremental, true,
       [](Transform* t) { return DOMoveX(t, 2.f, 0.29f); }, worldPos},
      {"move restart", Ease::OutBack, 5, LoopType::Restart, false,
       [](Transform* t) { return DOMove(t, {3, -1, 2}, 0.41f); }, worldPos},
      {"local move incremental for ever", Ease::InOutSine, -1, LoopType::Incremental, true,
       [](Transform* t) { return DOLocalMove(t, {0.5f, 0.25f, -1}, 0.23f); }, localPos},
      {"scale yoyo", Ease::OutBounce, 6, LoopType::Yoyo, false,
       [](Transform* t) { return DOScale(t, 2.5f, 0.33f); }, scale},
      {"once, default ease", Ease::Unset, 1, LoopType::Restart, false,
       [](Transform* t) { return DOLocalMoveZ(t, -4.f, 1.3f); }, localPos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* laned = NewTransform({0.25f, 0.5f, 0.75f});
    Transform* full = NewTransform({0.25f, 0.5f, 0.75f});
    auto setUp = [&](const TweenPtr& t) {
      if (c.ease != Ease::Unset) t->SetEase(c.ease);
      t->SetLoops(c.loops, c.type)->SetRelative(c.relative);
    };
    auto a = c.make(laned);
    auto b = c.make(full);
    setUp(a);
    setUp(b);
    b->OnUpdate([] {});
    Frames(1);
    EXPECT_GT(TweenManager::Get().LaneCount(), 0) << "the plain tween runs in a lane";
    int differing = 0;
    for (int frame = 0; frame < 300; ++frame) {
      // Uneven frame times, so loop ends fall anywhere inside a frame.
      Frames(1, frame % 3 == 0 ? 1.0 / 30.0 : 1.0 / 70.0);
      Vector3 va = c.read(laned), vb = c.read(full);
      if (!(va == vb)) ++differing;
      EXPECT_EQ(a->IsActive(), b->IsActive());
      EXPECT_DOUBLE_EQ(a->position(), b->position());
      EXPECT_EQ(a->CompletedLoops(), b->CompletedLoops());
    }
    EXPECT_EQ(differing, 0);
    engine::Object::Destroy(laned->gameObject());
    engine::Object::Destroy(full->gameObject());
    Frames(1);
  }
}

// Many tweens share a lane per ease, worked out two at a time where the
// ease allows it and one at a time otherwise, with loops ending on
// different frames. Each must still show exactly what its full-tick twin
// shows, whichever of the pair it is and whatever its neighbour does.
TEST_F(TweenLaneTest, CrowdedLanesShowWhatEachFullTickShows) {
  const std::vector<std::pair<Ease, LoopType>> cases = {
      {Ease::InOutQuad, LoopType::Yoyo},   {Ease::InOutQuad, LoopType::Incremental},
      {Ease::OutBack, LoopType::Restart},  {Ease::InOutBack, LoopType::Yoyo},
      {Ease::InOutSine, LoopType::Yoyo},   {Ease::OutBounce, LoopType::Incremental},
      {Ease::Linear, LoopType::Restart},
  };
  for (auto [ease, type] : cases) {
    SCOPED_TRACE(std::string(engine::EnumName(ease)) + " " + std::string(engine::EnumName(type)));
    std::vector<Transform*> laned, full;
    std::vector<TweenPtr> a, b;
    // An odd count, so one of them is always worked out alone.
    for (int i = 0; i < 7; ++i) {
      const float duration = 0.2f + 0.037f * float(i);
      const int loops = i % 3 == 0 ? -1 : 3 + i;
      for (bool twin : {false, true}) {
        Transform* t = NewTransform({0.1f * float(i), -0.5f, 2.f});
        auto tw = DOLocalMoveY(t, 1.5f + float(i), duration)->SetEase(ease)->SetLoops(loops, type);
        if (twin) tw->OnUpdate([] {});
        (twin ? full : laned).push_back(t);
        (twin ? b : a).push_back(tw);
      }
    }
    Frames(1);
    EXPECT_EQ(TweenManager::Get().LaneCount(), 7);
    int differing = 0;
    for (int frame = 0; frame < 240; ++frame) {
      Frames(1, frame % 5 == 0 ? 1.0 / 24.0 : 1.0 / 75.0);
      for (size_t i = 0; i < laned.size(); ++i) {
        if (!(laned[i]->localPosition() == full[i]->localPosition())) ++differing;
        EXPECT_EQ(a[i]->IsActive(), b[i]->IsActive());
        EXPECT_DOUBLE_EQ(a[i]->position(), b[i]->position());
      }
    }
    EXPECT_EQ(differing, 0);
    TweenManager::Get().KillAll();
    Frames(1);
  }
}

// Tweens that leave their lane (a pause, a kill) and come back, with new
// ones arriving meanwhile: the places left behind are taken back or
// packed away, and nobody writes another's target or loses its time.
TEST_F(TweenLaneTest, LeavingAndReturningKeepsEveryTweenItsOwnPlace) {
  constexpr int kCount = 150;
  std::vector<Transform*> ts;
  std::vector<TweenPtr> tws;
  for (int i = 0; i < kCount; ++i) {
    ts.push_back(NewTransform());
    tws.push_back(DOLocalMoveX(ts.back(), 100.f, 100.f)->SetEase(Ease::Linear));
  }
  Frames(5, 0.1);  // 0.5 s on each: x = 0.5
  ASSERT_EQ(TweenManager::Get().LaneCount(), kCount);
  // Every third pauses, every fifth of the rest is killed: enough empty
  // places for the lane to pack itself.
  int paused = 0, killed = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) {
      tws[i]->Pause();
      ++paused;
    } else if (i % 5 == 0) {
      tws[i]->Kill();
      ++killed;
    }
  }
  // Newcomers on fresh transforms while the places are empty.
  std::vector<Transform*> late;
  for (int i = 0; i < 20; ++i) {
    late.push_back(NewTransform());
    DOLocalMoveX(late.back(), -10.f, 10.f)->SetEase(Ease::Linear);
  }
  Frames(5, 0.1);
  EXPECT_EQ(TweenManager::Get().LaneCount(), kCount - paused - killed + 20);
  for (int i = 0; i < kCount; i += 3) tws[i]->Play();
  Frames(5, 0.1);
  EXPECT_EQ(TweenManager::Get().LaneCount(), kCount - killed + 20);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    // Paused ones lost the 0.5 s they sat out; killed ones stayed put.
    const float expected = i % 3 == 0 ? 1.f : i % 5 == 0 ? 0.5f : 1.5f;
    EXPECT_NEAR(ts[i]->localPosition().x, expected, 1e-4f);
  }
  for (Transform* t : late) EXPECT_NEAR(t->localPosition().x, -1.f, 1e-4f);
  // Two leave and come back, too few for the lane to pack: each takes its
  // own place back.
  tws[1]->Pause();
  tws[2]->Pause();
  Frames(2, 0.1);
  tws[1]->Play();
  tws[2]->Play();
  Frames(3, 0.1);
  EXPECT_EQ(TweenManager::Get().LaneCount(), kCount - killed + 20);
  EXPECT_NEAR(ts[1]->localPosition().x, 1.8f, 1e-4f);
  EXPECT_NEAR(ts[2]->localPosition().x, 1.8f, 1e-4f);
  EXPECT_NEAR(ts[4]->localPosition().x, 2.f, 1e-4f);
}

// A transform destroyed at once from a callback in the tween phase, while
// a neighbour's tween and its own second tween are in a lane; and one
// destroyed while its tween sits out of the lane, paused.
TEST_F(TweenLaneTest, TargetsDestroyedAtOnceOrWhileOutOfTheLane) {
  auto* doomed = NewTransform();
  auto* neighbour = NewTransform();
  auto* resting = NewTransform();
  auto bob = DOLocalMoveY(doomed, 1, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  auto spin = DOLocalRotate(doomed, {0, 360, 0}, 1, RotateMode::FastBeyond360)->SetLoops(-1, LoopType::Incremental);
  auto next = DOLocalMoveY(neighbour, 1, 0.5f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear);
  auto rest = DOLocalMoveX(resting, 1, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  // Fires at 0.3 s from its own full tick, with the others in their lanes.
  DOLocalMoveZ(NewTransform(), 1, 0.3f)->OnComplete([&] {
    engine::Object::DestroyImmediate(doomed->gameObject());
  });
  Frames(3);
  ASSERT_EQ(TweenManager::Get().LaneCount(), 5);
  rest->Pause();
  engine::Object::Destroy(resting->gameObject());
  Frames(30);  // under AddressSanitizer a write to a freed transform fails here
  EXPECT_FALSE(bob->IsActive());
  EXPECT_FALSE(spin->IsActive());
  EXPECT_FALSE(rest->IsActive());
  EXPECT_TRUE(next->IsActive());
  EXPECT_EQ(TweenManager::Get().LaneCount(), 1);
  // 33 frames: 0.55 s, a twentieth of a second on its way back.
  EXPECT_NEAR(neighbour->localPosition().y, 0.9f, 1e-4f);
}

// The endless spin a coin or a pick-up plays: a sequence of one rotation.
// Its child runs in a lane on the sequence's clock between loop ends.
TEST_F(TweenLaneTest, SpinSequenceInALaneShowsWhatItsFullTickShows) {
  struct Case {
    const char* name;
    RotateMode mode;
    Vector3 turn;
    LoopType loops;
    float delay;
    Vector3 from = {10, 20, 30};
  };
  const std::vector<Case> cases = {
      {"beyond 360, incremental", RotateMode::FastBeyond360, {0, 360, 0}, LoopType::Incremental, 0.f},
      {"beyond 360, upright", RotateMode::FastBeyond360, {0, 360, 0}, LoopType::Incremental, 0.f, {0, 0, 0}},
      {"shortest way, restart, delayed", RotateMode::Fast, {20, 90, 0}, LoopType::Restart, 0.3f},
      {"local axis add, incremental", RotateMode::LocalAxisAdd, {0, 0, 45}, LoopType::Incremental, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* laned = NewTransform();
    Transform* full = NewTransform();
    laned->SetLocalEulerAngles(c.from);
    full->SetLocalEulerAngles(c.from);
    auto make = [&](Transform* t) {
      auto seq = Sequence::Create();
      seq->Append(DOLocalRotate(t, c.turn, 0.45f, c.mode)->SetRelative()->SetEase(Ease::InOutSine));
      seq->SetLoops(-1, c.loops)->SetDelay(c.delay);
      return seq;
    };
    auto a = make(laned);
    auto b = make(full);
    b->OnUpdate([] {});
    int differing = 0;
    bool wasInLane = false;
    for (int frame = 0; frame < 200; ++frame) {
      Frames(1, frame % 4 == 0 ? 1.0 / 25.0 : 1.0 / 65.0);
      wasInLane = wasInLane || a->InLane();
      auto qa = laned->localRotation(), qb = full->localRotation();
      if (qa.x != qb.x || qa.y != qb.y || qa.z != qb.z || qa.w != qb.w) ++differing;
      EXPECT_DOUBLE_EQ(a->position(), b->position());
    }
    EXPECT_TRUE(wasInLane);
    EXPECT_EQ(differing, 0);
    // The sequence still dies with its child's target while in the lane.
    engine::Object::Destroy(laned->gameObject());
    Frames(2);  // destroyed at the end of the first
    EXPECT_FALSE(a->IsActive());
    engine::Object::Destroy(full->gameObject());
    Frames(1);
  }
}

TEST_F(TweenLaneTest, StepAndCompleteCallbacksStillFireFromTheLane) {
  auto* t = NewTransform();
  int steps = 0, completes = 0;
  DOLocalMoveX(t, 1, 0.25f)
      ->SetLoops(4, LoopType::Yoyo)
      ->SetEase(Ease::Linear)
      ->OnStepComplete([&] { ++steps; })
      ->OnComplete([&] { ++completes; });
  // A second one without any step callback wraps its loops inside the lane.
  auto* u = NewTransform();
  int uCompletes = 0;
  auto quiet = DOLocalMoveX(u, 1, 0.25f)->SetLoops(4, LoopType::Restart)->OnComplete([&] { ++uCompletes; });
  Frames(30, 0.02);  // 0.6 s: two loops done
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(quiet->CompletedLoops(), 2);
  Frames(30, 0.02);  // 1.2 s: all four done
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(uCompletes, 1);
  EXPECT_EQ(t->localPosition().x, 0.f) << "an even count of yoyo loops ends on the start";
  EXPECT_EQ(u->localPosition().x, 1.f);
  EXPECT_FALSE(quiet->IsActive());
}

// Callbacks that kill, pause or redirect tweens that are being moved by a
// lane in the same frame.
TEST_F(TweenLaneTest, KillsAndControlsFromCallbacks) {
  auto* a = NewTransform();
  auto* b = NewTransform();
  auto* c = NewTransform();
  auto runner = DOLocalMoveX(b, 10, 1)->SetEase(Ease::Linear);
  auto paused = DOLocalMoveX(c, 10, 1)->SetEase(Ease::Linear);
  TweenPtr self;
  int kills = 0;
  runner->OnKill([&] { ++kills; });
  // Ends first, at 0.3 s, and kills one neighbour, pauses the other and
  // kills itself from its own step callback.
  self = DOLocalMoveX(a, 1, 0.3f)->SetLoops(3)->OnStepComplete([&] {
    runner->Kill();
    paused->Pause();
    self->Kill();
  });
  Frames(10, 0.05);  // 0.5 s
  EXPECT_FALSE(self->IsActive());
  EXPECT_FALSE(runner->IsActive());
  EXPECT_EQ(kills, 1);
  const float heldB = b->localPosition().x, heldC = c->localPosition().x;
  EXPECT_NEAR(heldB, 3.f, 0.51f) << "stopped where it was killed";
  EXPECT_TRUE(paused->IsActive());
  EXPECT_FALSE(paused->IsPlaying());
  Frames(10, 0.05);
  EXPECT_EQ(b->localPosition().x, heldB);
  EXPECT_EQ(c->localPosition().x, heldC);
  EXPECT_NEAR(paused->position(), double(heldC) / 10.0, 1e-6);
  paused->Play();
  Frames(2, 0.05);
  EXPECT_NEAR(c->localPosition().x, heldC + 1.f, 1e-4f) << "goes on from where it was paused";
  EXPECT_EQ(TweenManager::Get().ActiveCount(), 1);
}

TEST_F(TweenLaneTest, TargetDestroyedWhileInALane) {
  auto* pos = NewTransform();
  auto* vec = NewTransform();
  bool completed = false;
  auto axis = DOLocalMoveY(pos, 1, 0.5f)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { completed = true; });
  auto whole = DOScale(vec, 3.f, 2)->OnComplete([&] { completed = true; });
  Frames(5);
  ASSERT_EQ(TweenManager::Get().LaneCount(), 2);
  engine::Object::Destroy(pos->gameObject());
  engine::Object::Destroy(vec->gameObject());
  // Under AddressSanitizer a write to a freed transform fails here.
  Frames(5);
  EXPECT_FALSE(axis->IsActive());
  EXPECT_FALSE(whole->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(TweenManager::Get().LaneCount(), 0);
  EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenLaneTest, HandlesOutliveFinishedKilledTweensAndTheWorld) {
  auto* t = NewTransform();
  auto done = DOLocalMoveX(t, 2, 0.2f);
  auto endless = DOLocalMoveZ(t, 1, 0.5f)->SetLoops(-1, LoopType::Incremental)->SetEase(Ease::Linear);
  Frames(30);
  EXPECT_FALSE(done->IsActive());
  EXPECT_TRUE(done->IsComplete());
  EXPECT_NEAR(done->position(), 0.2, 1e-6);
  done->Restart();
  done->Goto(0.1);
  Frames(5);
  EXPECT_EQ(t->localPosition().x, 2.f) << "a finished tween ignores its controls";
  // A running one reads its time from its lane: 35 frames so far.
  EXPECT_NEAR(endless->position(), 35.0 / 60.0, 1e-6);
  endless->Goto(1.25, true);
  EXPECT_NEAR(t->localPosition().z, 2.5f, 1e-4f);
  EXPECT_EQ(endless->CompletedLoops(), 2);
  Frames(3);
  EXPECT_GT(endless->position(), 1.25);
  // The world goes, the handle stays and tells the truth.
  const double at = endless->position();
  world.reset();
  EXPECT_DOUBLE_EQ(endless->position(), at);
  EXPECT_TRUE(endless->IsPlaying());
  endless->Pause();
  endless->Kill();
  EXPECT_FALSE(endless->IsActive());
}

TEST_F(TweenLaneTest, ChangingATweenInItsLaneTakesEffect) {
  auto* t = NewTransform();
  auto tw = DOLocalMoveX(t, 10, 1)->SetEase(Ease::Linear)->SetLoops(-1);
  Frames(3, 0.1);
  EXPECT_NEAR(t->localPosition().x, 3.f, 1e-4f);
  tw->SetEase(Ease::InQuad);
  Frames(2, 0.1);
  EXPECT_NEAR(t->localPosition().x, 2.5f, 1e-4f) << "the new ease from the next frame";
  tw->SetUpdate(true);
  engine::Time::timeScale = 0;
  Frames(2, 0.1);
  EXPECT_NEAR(t->localPosition().x, 4.9f, 1e-4f) << "now on real time";
  int updates = 0;
  tw->OnUpdate([&] { ++updates; });
  Frames(2, 0.1);
  EXPECT_EQ(updates, 2);
  tw->PlayBackwards();
  Frames(2, 0.1);
  EXPECT_NEAR(t->localPosition().x, 4.9f, 1e-4f);
}

}  // namespace
