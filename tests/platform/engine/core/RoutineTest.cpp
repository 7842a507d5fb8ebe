/*
 * Checks how coroutines started on a component are resumed, nested, stopped and freed.
 * StartCoroutine runs a routine up to its first wait, and later frames carry it on when that wait
 * is over. The tests step the world by frames or seconds and look at what the routine has appended
 * or counted so far. Many also check the world's count of running routines, which must be back at
 * 0 once they have ended or been stopped.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class RoutineTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterRecorders();
    runner = GameObject::Create("runner")->AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

// Endless, so it ends only by being stopped. The wait comes from a function because each round
// needs a fresh Routine; one that has run to its end cannot be awaited again.
Routine Count(int* n, std::function<Routine()> wait) {
  for (;;) {
    co_await wait();
    ++*n;
  }
}

// Leaves a mark before and after each wait, so the length of the list tells how far it got: 1 at
// the start, 2 after a frame, 3 after a further second of game time.
Routine Steps(std::vector<std::string>* out) {
  out->push_back("begin");
  co_await NextFrame{};
  out->push_back("frame");
  co_await WaitForSeconds(1.f);
  out->push_back("seconds");
}

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenOnLaterFrames) {
  std::vector<std::string> out;
  runner->StartCoroutine(Steps(&out));
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));
  Frames(1);
  EXPECT_EQ(out.size(), 2u);
  // The one-second wait began in the frame just run: 0.9 s is too short, and 0.2 more makes 1.1.
  Seconds(0.9);
  EXPECT_EQ(out.size(), 2u);
  Seconds(0.2);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(world->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZeroWhileFrameAndRealtimeWaitsGoOn) {
  std::vector<std::string> out;
  int frames = 0, real = 0;
  auto frameWait = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++frames;
    }
  };
  auto realWait = [&]() -> Routine {
    for (;;) {
      co_await WaitForSecondsRealtime(0.5f);
      ++real;
    }
  };
  Time::timeScale = 0;
  runner->StartCoroutine(Steps(&out));
  runner->StartCoroutine(frameWait());
  runner->StartCoroutine(realWait());
  Seconds(5);
  EXPECT_EQ(out.size(), 2u) << "WaitForSeconds must not end while time is paused";
  EXPECT_GE(frames, 299);
  // Ten waits of half a second fit into five seconds; one fewer is accepted, as each wait ends on
  // a frame and can overrun a little.
  EXPECT_GE(real, 9);
  Time::timeScale = 2;
  // None of the scaled wait has passed so far. At scale 2, 0.55 real seconds give 1.1 game
  // seconds, enough for the whole wait.
  Seconds(0.55);
  EXPECT_EQ(out.size(), 3u) << "one second of game time passes in half a real second at scale 2";
}

TEST_F(RoutineTest, DeactivatedOwnerStopsItsRoutinesForGood) {
  std::vector<std::string> out;
  runner->StartCoroutine(Steps(&out));
  Frames(1);
  // Off and on again with no frame between: the routines are dropped by the deactivation itself,
  // and coming back does not revive them.
  runner->gameObject()->SetActive(false);
  runner->gameObject()->SetActive(true);
  Seconds(3);
  EXPECT_EQ(out, (std::vector<std::string>{"begin", "frame"}));
  EXPECT_EQ(world->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
  std::vector<std::string> out;
  runner->StartCoroutine(Steps(&out));
  // Unlike deactivating the object, this leaves the routine alone; 1.5 s is enough for both of its
  // waits.
  runner->SetEnabled(false);
  Seconds(1.5);
  EXPECT_EQ(out.size(), 3u);
}

TEST_F(RoutineTest, DestroyedOwnerDropsRoutineAtItsNextResume) {
  std::vector<std::string> out;
  runner->StartCoroutine(Steps(&out));
  Object::Destroy(runner->gameObject());
  Seconds(2);
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  std::vector<std::string> out;
  runner->gameObject()->SetActive(false);
  EXPECT_FALSE(runner->StartCoroutine(Steps(&out)));
  // Not even "begin" is there, so a Routine does nothing when it is created; its first run comes
  // from StartCoroutine, which refuses here.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "inactive"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterOneGoesOn) {
  std::vector<std::string> out;
  auto inner = [&]() -> Routine {
    out.push_back("inner begin");
    co_await WaitForSeconds(0.5f);
    out.push_back("inner end");
  };
  // Has no wait at all, so it is over as soon as it is entered. The outer routine must go on from
  // that case too, and not wait for a resume that will not come.
  auto instant = [&]() -> Routine {
    out.push_back("instant");
    co_return;
  };
  auto outer = [&]() -> Routine {
    out.push_back("outer begin");
    co_await inner();
    co_await instant();
    out.push_back("outer end");
  };
  runner->StartCoroutine(outer());
  EXPECT_EQ(out, (std::vector<std::string>{"outer begin", "inner begin"}));
  Seconds(0.6);
  EXPECT_EQ(out, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "instant", "outer end"}));
}

TEST_F(RoutineTest, WaitUntilWaitWhileAndStop) {
  bool flag = false;
  int n = 0;
  auto r = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    ++n;
    co_await WaitWhile([&] { return flag; });
    ++n;
  };
  runner->StartCoroutine(r());
  Frames(5);
  EXPECT_EQ(n, 0);
  // The condition is polled by the world, so a change made between frames is noticed in the next
  // one.
  flag = true;
  Frames(1);
  EXPECT_EQ(n, 1);
  flag = false;
  Frames(1);
  EXPECT_EQ(n, 2);

  int ticks = 0;
  Coroutine c = runner->StartCoroutine(Count(&ticks, [] { return Routine([]() -> Routine { co_await NextFrame{}; }()); }));
  Frames(3);
  runner->StopCoroutine(c);
  // Taken after the stop and compared three frames later, so a single late resume would show.
  int at = ticks;
  Frames(3);
  EXPECT_EQ(ticks, at);
  EXPECT_GE(at, 2);
}

// One routine going round every kind of wait, twice: each wait resumes it
// on its own frame, whatever kind of wait came before.
TEST_F(RoutineTest, EveryWaitKindInTurnResumesInOrder) {
  std::vector<std::string> out;
  int polls = 0;
  auto nested = [&]() -> Routine {
    co_await NextFrame{};
    out.push_back("nested");
  };
  auto r = [&]() -> Routine {
    for (int round = 0; round < 2; ++round) {
      co_await NextFrame{};
      out.push_back("frame");
      // Both predicates count in the same variable, so an extra or missing poll moves the later
      // steps as well. This one ends at the next multiple of three, the WaitWhile below at the
      // next even number.
      co_await WaitUntil([&polls] { return ++polls % 3 == 0; });
      out.push_back("until");
      co_await WaitForSeconds(0.05f);
      out.push_back("seconds");
      co_await WaitForEndOfFrame{};
      out.push_back("eof");
      co_await nested();
      co_await WaitWhile([&polls] { return ++polls % 2 != 0; });
      out.push_back("while");
      co_await WaitForSecondsRealtime(0.05f);
      out.push_back("real");
    }
  };
  runner->StartCoroutine(r());
  // Frame by frame (0.02 s each): what has been reached after each one.
  const std::vector<size_t> reached = {1, 1, 1, 2, 2, 2, 4, 5, 6, 6, 6, 7, 8};
  // Frame 0 gives "frame". Polls 1 to 3 in frames 1 to 3 give "until". The 0.05 s wait takes three
  // steps of 0.02 to frame 6, where end of frame follows at once, hence the jump from 2 to 4.
  // "nested" comes in frame 7, "while" in frame 8 with poll 4, "real" three frames later, and
  // frame 12 starts the second round.
  for (size_t frame = 0; frame < reached.size(); ++frame) {
    Frames(1, 0.02);
    EXPECT_EQ(out.size(), reached[frame]) << "after frame " << frame;
  }
  Frames(20, 0.02);
  const std::vector<std::string> round = {"frame", "until", "seconds", "eof", "nested", "while", "real"};
  std::vector<std::string> expected;
  for (int k = 0; k < 2; ++k) expected.insert(expected.end(), round.begin(), round.end());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(world->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
  Journal().clear();
  auto* rec = runner->gameObject()->AddComponent<Recorder>();
  rec->label = "rec";
  // Uses up the recorder's Start, so the frame compared below holds just its Update and
  // LateUpdate.
  Frames(1);
  Journal().clear();
  auto r = [&]() -> Routine {
    co_await WaitForEndOfFrame{};
    Journal().push_back("eof");
  };
  runner->StartCoroutine(r());
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"rec.Update", "rec.LateUpdate", "eof"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfOrDeactivatesItsObjectDoesNotCrash) {
  int n = 0;
  auto r = [&]() -> Routine {
    ++n;
    co_await NextFrame{};
    // Stops this routine while it is running. Its frame must survive until the next wait, because
    // the code after this line still uses it: n becomes 2, and the third increment is not reached.
    runner->gameObject()->SetActive(false);
    ++n;
    co_await NextFrame{};
    ++n;
  };
  runner->StartCoroutine(r());
  Frames(3);
  EXPECT_EQ(n, 2);
}

// A routine started from a lambda reads its captures on every resume, long
// after the call that started it has returned. The tram is shared only by
// the capture once started: it must stay alive (that one owner, readable) on
// every frame the routine runs, and be let go when the routine ends, however
// it ends.
TEST_F(RoutineTest, LambdaCapturesLiveExactlyAsLongAsTheirRoutine) {
  struct Tram {
    int line = 7;
  };
  enum class End { Finishes, Stopped, OwnerDestroyed };
  for (End end : {End::Finishes, End::Stopped, End::OwnerDestroyed}) {
    SCOPED_TRACE(int(end));
    auto* owner = GameObject::Create("owner")->AddComponent<Runner>();
    auto tram = std::make_shared<Tram>();
    // A weak pointer adds nothing to use_count, so the routine can count the owners without
    // becoming one.
    std::weak_ptr<Tram> watch = tram;
    std::vector<long> owners;
    std::vector<int> lines;
    // The lambda itself is passed, not the Routine from calling it. StartCoroutine can then keep
    // the closure, and with it the captured tram, for as long as the routine needs it.
    Coroutine c = owner->StartCoroutine([tram, watch, &owners, &lines]() -> Routine {
      for (int frame = 0; frame < 4; ++frame) {
        owners.push_back(watch.use_count());
        lines.push_back(tram->line);
        co_await NextFrame{};
      }
    });
    ASSERT_TRUE(c);
    tram.reset();
    EXPECT_FALSE(watch.expired());
    if (end == End::Finishes) {
      Frames(6);
    } else {
      Frames(2);
      if (end == End::Stopped)
        owner->StopCoroutine(c);
      else
        Object::Destroy(owner->gameObject());
      // For a destroyed owner these frames also carry out the deferred destruction. The routine
      // has run once at the start and twice in frames by now, and must not run a fourth time:
      // hence 3 entries, against 4 when it finishes.
      Frames(2);
    }
    size_t ran = end == End::Finishes ? 4 : 3;
    // The first run is inside StartCoroutine, while the test still holds it.
    std::vector<long> expected(ran, 1);
    expected[0] = 2;
    EXPECT_EQ(owners, expected);
    EXPECT_EQ(lines, std::vector<int>(ran, 7));
    // The capture held the last strong reference, so this shows that the closure itself was freed
    // and not merely that the routine stopped.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(world->runningRoutineCount(), 0);
  }
}

}  // namespace
