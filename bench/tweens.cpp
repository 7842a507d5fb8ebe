// Cost of the tween phase with 65,536 tweens all running: per tween per
// frame. Every object bobs for ever, as a row of coins does, and every tenth
// also spins in a looping sequence; no tween waits in a delay, so each one
// does its full work every frame. The manager moves simply running tweens
// in its lanes; the count in lanes is printed so a change that drops them
// back to their own tick shows.
#include <memory>
#include <vector>

#include "BenchRows.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

using namespace engine;
using namespace platform::tween;

int main() {
  const int n = 65536;
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  auto world = std::make_unique<World>(std::make_unique<VirtualClock>());
  std::vector<Transform*> targets;
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("Coin")->transform();
    targets.push_back(t);
    if (i % 10 == 0) {
      auto seq = Sequence::Create();
      seq->Append(DOLocalRotate(t, {0, 360, 0}, 1, RotateMode::FastBeyond360)->SetRelative()->SetEase(Ease::Linear));
      seq->SetLoops(-1, LoopType::Incremental);
    } else {
      DOLocalMoveY(t, 1, 0.75f + 0.001f * float(i % 97))->SetEase(Ease::InOutQuad)->SetLoops(-1, LoopType::Yoyo);
    }
  }
  world->RunFrames(2);
  auto& manager = TweenManager::Get();
  Time::deltaTime = Time::unscaledDeltaTime = 1.f / 60.f;
  // The floor: a plain loop over the same transforms doing the same kind of
  // write (an eased yoyo height). Both are timed in alternation, so each
  // pair sees the same load on this shared machine.
  float phase = 0;
  auto plainLoop = [&] {
    phase += 1.f / 60.f;
    for (Transform* t : targets) {
      float x = phase - 2.f * float(int(phase * 0.5f));
      float y = x < 1 ? x * x * 0.5f : 1 - (2 - x) * (2 - x) * 0.5f;
      Vector3 p = t->localPosition();
      p.y = y;
      t->SetLocalPosition(p);
    }
  };
  std::vector<double> tweenSamples, floorSamples, ratios;
  for (int r = 0; r < 21; ++r) {
    double t0 = bench::Now();
    for (int i = 0; i < 5; ++i) manager.OnTweens();
    double t1 = bench::Now();
    for (int i = 0; i < 5; ++i) plainLoop();
    double t2 = bench::Now();
    tweenSamples.push_back((t1 - t0) / 5);
    floorSamples.push_back((t2 - t1) / 5);
    ratios.push_back((t1 - t0) / (t2 - t1));
  }
  const double perFrame = bench::Median(tweenSamples), floor = bench::Median(floorSamples);
  std::printf("tweens playing: %d, %d of them in lanes\n", manager.PlayingCount(), manager.LaneCount());
  bench::Row("tween_update_64k_running", perFrame / n * 1e9, "ns", "<=15");
  bench::Row("tween_plain_loop_floor_64k", floor / n * 1e9, "ns", "none");
  bench::Row("tween_update_over_floor_64k", bench::Median(ratios), "ratio", "none");
  return 0;
}
