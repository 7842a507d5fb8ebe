// Costs of the engine core: one frame with many behaviours, one routine
// resume, and loading a scene file of many objects.
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/PlatformTypes.h"
#include "platform/engine/Content.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float speed = 90.f;
  void Update() override {
    Vector3 p = transform()->localPosition();
    p.x += 0.001f;
    transform()->SetLocalPosition(p);
  }
  static void Reflect(TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }
};

// Owns routines and does nothing else.
class Holder : public Component {};

std::unique_ptr<World> FreshWorld() {
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  RegisterType<Spinner>("BenchSpinner");
  return std::make_unique<World>(std::make_unique<VirtualClock>());
}

void BM_FrameWithBehaviours(benchmark::State& state) {
  auto world = FreshWorld();
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("b")->AddComponent<Spinner>();
  world->RunFrames(2);
  for (auto _ : state) world->RunFrames(1);
  state.SetLabel("per frame");
  state.counters["behaviours"] = double(state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
  auto world = FreshWorld();
  const int n = 1000;
  long resumes = 0;
  for (int i = 0; i < n; ++i) {
    auto* c = GameObject::Create("r")->AddComponent<Holder>();
    c->StartCoroutine([](long* count) -> Routine {
      for (;;) {
        co_await NextFrame{};
        ++*count;
      }
    }(&resumes));
  }
  world->RunFrames(2);
  for (auto _ : state) world->RunFrames(1);
  state.SetItemsProcessed(resumes);
  // Seconds per resume: the frame's time shared out over its 1000 resumes
  // (the empty holders add only the frame's fixed cost).
  state.counters["per_resume"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("1000 routines resumed per frame");
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

Json SceneOf(int objects) {
  Json objs = Json::array();
  for (int i = 0; i < objects; ++i) {
    objs.push_back({{"name", "Obj" + std::to_string(i)},
                    {"transform", {{"position", {i * 1.0, 0, 0}}, {"rotation", {0, i % 360, 0}}}},
                    {"components", Json::array({{{"type", "BenchSpinner"}, {"fields", {{"speed", 10}}}}})}});
  }
  return {{"objects", objs}};
}

void BM_LoadSceneFile(benchmark::State& state) {
  auto world = FreshWorld();
  std::string text = SceneOf(int(state.range(0))).dump();
  for (auto _ : state) {
    Scene scene;
    std::vector<ContentError> errors;
    Json doc = Json::parse(text);
    if (!ContentLoader::LoadScene(doc, "bench.json", scene, errors)) state.SkipWithError("load failed");
    state.PauseTiming();
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    for (GameObject* g : roots) Object::DestroyImmediate(g);
    state.ResumeTiming();
  }
  state.SetLabel("per load, parse included");
}
BENCHMARK(BM_LoadSceneFile)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
