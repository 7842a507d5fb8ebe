// Cost of the tween phase with many tweens running: per tween per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/PlatformTypes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

using namespace engine;
using namespace platform::tween;

namespace {

std::unique_ptr<World> FreshWorld() {
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  return std::make_unique<World>(std::make_unique<VirtualClock>());
}

// Every object bobs forever, as a row of coins does; every tenth also sits in
// a looping sequence with a spin, so both kinds are in the mix.
void BM_TweenPhase(benchmark::State& state) {
  const int n = int(state.range(0));
  auto world = FreshWorld();
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("Coin")->transform();
    if (i % 10 == 0) {
      auto seq = Sequence::Create();
      seq->Append(DOLocalRotate(t, {0, 360, 0}, 1, RotateMode::FastBeyond360)->SetRelative()->SetEase(Ease::Linear));
      seq->SetLoops(-1, LoopType::Incremental);
    } else {
      DOLocalMoveY(t, 1, 0.75f)->SetEase(Ease::InOutQuad)->SetLoops(-1, LoopType::Yoyo)->SetDelay(0.001f * i);
    }
  }
  world->RunFrames(2);
  auto& manager = TweenManager::Get();
  Time::deltaTime = Time::unscaledDeltaTime = 1.f / 60.f;
  for (auto _ : state) manager.OnTweens();
  state.counters["tweens"] = double(manager.ActiveCount());
  // Seconds per tween per frame (shown in ns by the counter's scale).
  state.counters["per_tween_frame"] =
      benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenPhase)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
