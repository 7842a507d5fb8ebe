// Costs of the engine core: Update dispatch, routine resumes and their
// allocations, destroying many roots and swapping a scene, and loading a
// scene file.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchRows.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

using namespace engine;

namespace {

// Turns its own angle: the Update body touches only the component, so the
// figure is the cost of reaching it.
class Spinner : public Component {
 public:
  // The only field Reflect exposes, so the only one the scene text of SceneOf sets; angle is
  // run-time state.
  float speed = 90.f;
  float angle = 0.f;
  // The step is a constant 1/60, so no clock read is part of the measured cost: at speed 90 each
  // call adds 1.5.
  void Update() override { angle += speed * (1.f / 60.f); }
  static void Reflect(TypeBuilder<Spinner>& t) { t.field<&Spinner::speed>(); }
};

// Owns routines and does nothing else (so it is in no Update list).
class Holder : public Component {};

// The benchmarks here each build their own world through this, so the registrations run many times
// in one process and have to tolerate being repeated.
std::unique_ptr<World> FreshWorld() {
  Debug::SetEcho(false);
  platform::RegisterPlatformTypes();
  RegisterType<Spinner>("BenchSpinner");
  return std::make_unique<World>(std::make_unique<VirtualClock>());
}

// Nanoseconds per behaviour of one frame's Update pass (the frame's fixed
// cost included, so this is an upper bound).
double DispatchNs(int n) {
  auto world = FreshWorld();
  for (int i = 0; i < n; ++i) GameObject::Create("b")->AddComponent<Spinner>();
  world->RunFrames(3);
  // 31 samples of 20 steps, median taken. A frame of 120 us over 10000 behaviours comes out as 12
  // ns each.
  double perFrame = bench::SecondsPerCall([&] { world->Step(); }, 31, 20);
  return perFrame / n * 1e9;
}

double RoutineResumeNs() {
  const int n = 1000;
  auto world = FreshWorld();
  // Every routine holds a pointer to this counter, so it has to outlive them; each round ends with
  // stop() before the function returns.
  long resumes = 0;
  std::vector<Holder*> owners;
  for (int i = 0; i < n; ++i) owners.push_back(GameObject::Create("r")->AddComponent<Holder>());
  auto start = [&] {
    // The count goes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, while the lambda object itself is gone once this statement ends.
    for (Holder* h : owners)
      h->StartCoroutine([](long* count) -> Routine {
        for (;;) {
          co_await NextFrame{};
          ++*count;
        }
      }(&resumes));
  };
  auto stop = [&] {
    for (Holder* h : owners) h->StopAllCoroutines();
  };
  // Frames with and without the routines, in alternation: the difference is
  // the resumes alone, not the owners' or the frame's own cost.
  std::vector<double> diffs;
  for (int r = 0; r < 31; ++r) {
    start();
    // Untimed frames, so that the cost of starting the routines stays out of the 50 measured
    // steps.
    world->RunFrames(2);
    double t0 = bench::Now();
    for (int i = 0; i < 50; ++i) world->Step();
    double with = (bench::Now() - t0) / 50;
    stop();
    // Likewise gives the stop one untimed frame before the baseline is measured.
    world->RunFrames(1);
    t0 = bench::Now();
    for (int i = 0; i < 50; ++i) world->Step();
    double without = (bench::Now() - t0) / 50;
    diffs.push_back(with - without);
  }
  // Without any resume the two timings would nearly cancel and the row would look excellent, so
  // that case is announced.
  if (resumes == 0) std::printf("routines never resumed\n");
  // A difference of 8 us per frame over 1000 routines reads as 8 ns per resume.
  return bench::Median(diffs) / n * 1e9;
}

// Heap allocations per frame once every routine is in its loop.
template <class MakeRoutine>
double SteadyAllocationsPerFrame(MakeRoutine make) {
  auto world = FreshWorld();
  std::vector<Holder*> owners;
  for (int i = 0; i < 100; ++i) {
    auto* h = GameObject::Create("r")->AddComponent<Holder>();
    h->StartCoroutine(make());
  }
  world->RunFrames(30);
  // The counter covers the whole process, so what the frame itself allocates is included. One
  // allocation per routine per frame would show as 100.
  long before = bench::Allocations();
  world->RunFrames(100);
  return double(bench::Allocations() - before) / 100.0;
}

// Stands in for an asynchronous operation that finishes after being asked a set number of times.
// From 2, the first isDone() leaves 1 and answers false, the second leaves 0 and answers true.
// Asking therefore changes the state, and the awaiting routine must reset framesLeft before each
// wait.
struct Op {
  int framesLeft = 2;
  bool isDone() const { return --const_cast<Op*>(this)->framesLeft <= 0; }
};

// Each call makes a new coroutine frame, so the "nested" row reaches 0 only if those frames do not
// come from the global operator new each time.
Routine Child() { co_await NextFrame{}; }

void RoutineAllocations() {
  struct Kind {
    const char* name;
    std::function<Routine()> make;
  };
  // The inner lambdas are called on the spot and capture nothing, so their routines do not depend
  // on a closure that has already been destroyed.
  std::vector<Kind> kinds = {
      {"seconds", [] { return []() -> Routine { for (;;) co_await WaitForSeconds(0.02f); }(); }},
      {"real_seconds", [] { return []() -> Routine { for (;;) co_await WaitForSecondsRealtime(0.02f); }(); }},
      {"frames", [] { return []() -> Routine { for (;;) co_await NextFrame{}; }(); }},
      {"end_of_frame", [] { return []() -> Routine { for (;;) co_await WaitForEndOfFrame{}; }(); }},
      {"condition", [] {
         // n lives in the coroutine frame, which survives suspension, so the predicate may hold it
         // by reference. It is true on every third check (n = 3, 6, 9); the WaitWhile version
         // below ends on the same checks.
         return []() -> Routine {
           int n = 0;
           for (;;) co_await WaitUntil([&n] { return ++n % 3 == 0; });
         }();
       }},
      {"condition_while", [] {
         return []() -> Routine {
           int n = 0;
           for (;;) co_await WaitWhile([&n] { return ++n % 3 != 0; });
         }();
       }},
      {"operation", [] {
         return []() -> Routine {
           // Made once before the loop and reused, so the operation itself adds nothing to the
           // per-frame count.
           auto op = std::make_shared<Op>();
           for (;;) {
             op->framesLeft = 2;
             co_await op;
           }
         }();
       }},
      {"nested", [] { return []() -> Routine { for (;;) co_await Child(); }(); }},
      // A lambda with captures, kept alive by the routine that runs it.
      {"captured_lambda", [] {
         auto frames = std::make_shared<long>(0);
         return RoutineOf([frames]() -> Routine {
           for (;;) {
             ++*frames;
             co_await NextFrame{};
           }
         });
       }},
  };
  for (auto& k : kinds)
    bench::Row(std::string("routine_steady_allocs_") + k.name, SteadyAllocationsPerFrame(k.make), "allocs/frame",
               "0");
}

// Average heap allocations for starting one short routine and running a frame, that frame's own
// allocations included. The first 50 rounds go uncounted so that reusable storage can fill up.
double StartFinishAllocations() {
  auto world = FreshWorld();
  auto* h = GameObject::Create("r")->AddComponent<Holder>();
  auto once = [&] {
    h->StartCoroutine([]() -> Routine { co_await NextFrame{}; }());
    world->RunFrames(1);
  };
  for (int i = 0; i < 50; ++i) once();
  long before = bench::Allocations();
  for (int i = 0; i < 200; ++i) once();
  return double(bench::Allocations() - before) / 200.0;
}

// Microseconds per root to destroy `n` roots (each with a component) with
// Destroy, and with a scene swap.
void DestroyRoots(int n, double& destroyUs, double& swapUs) {
  auto world = FreshWorld();
  std::vector<double> d, s;
  for (int r = 0; r < 5; ++r) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < n; ++i) {
      GameObject* g = GameObject::Create("root");
      g->AddComponent<Holder>();
      GameObject::Create("child", g->transform());
      roots.push_back(g);
    }
    world->RunFrames(1);
    // The clock covers the Destroy calls and the Step after them, so work put off until the frame
    // is counted too.
    double t0 = bench::Now();
    for (GameObject* g : roots) Object::Destroy(g);
    world->Step();
    d.push_back((bench::Now() - t0) / n * 1e6);

    // These roots have no child, unlike those above, so the swap figure covers fewer objects per
    // root than the destroy figure.
    for (int i = 0; i < n; ++i) GameObject::Create("root")->AddComponent<Holder>();
    world->RunFrames(1);
    Scene next;
    next.name = "Next";
    world->BeginSceneSwap(next, nullptr);
    // Only the Step is timed, not BeginSceneSwap.
    t0 = bench::Now();
    world->Step();
    s.push_back((bench::Now() - t0) / n * 1e6);
  }
  destroyUs = bench::Median(d);
  swapUs = bench::Median(s);
}

// Builds the scene document in memory. The type and field names must match what FreshWorld
// registers and Spinner reflects. Rotation wraps, so object 365 is turned by 5.
Json SceneOf(int objects) {
  Json objs = Json::array();
  for (int i = 0; i < objects; ++i) {
    objs.push_back({{"name", "Obj" + std::to_string(i)},
                    {"transform", {{"position", {i * 1.0, 0, 0}}, {"rotation", {0, i % 360, 0}}}},
                    {"components", Json::array({{{"type", "BenchSpinner"}, {"fields", {{"speed", 10}}}}})}});
  }
  return {{"objects", objs}};
}

double LoadSceneFileMs(int n) {
  auto world = FreshWorld();
  std::string text = SceneOf(n).dump();
  std::vector<double> samples;
  for (int r = 0; r < 9; ++r) {
    Scene scene;
    std::vector<ContentError> errors;
    double t0 = bench::Now();
    // The text parsed as the game parses a content file, then built.
    Json doc;
    if (!ContentLoader::ParseText(text, "bench.json", doc, errors) ||
        !ContentLoader::LoadScene(doc, "bench.json", scene, errors)) {
      std::printf("the scene file did not load: %s\n", errors.empty() ? "" : errors.front().ToString().c_str());
      std::exit(1);
    }
    samples.push_back((bench::Now() - t0) * 1e3);
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    if (int(roots.size()) != n) {
      std::printf("the scene file built %zu objects, not %d\n", roots.size(), n);
      std::exit(1);
    }
    for (GameObject* g : roots) Object::DestroyImmediate(g);
  }
  return bench::Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
  // `bench_engine_core routine` runs only the routine resume, `... scene`
  // only the scene file load (for profiling).
  if (argc > 1 && std::string(argv[1]) == "routine") {
    bench::Row("routine_resume_1000_owners", RoutineResumeNs(), "ns", "<=10");
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "scene") {
    for (int i = 0; i < 20; ++i) bench::Row("load_scene_file_1000_objects", LoadSceneFileMs(1000), "ms", "<=1.5");
    return 0;
  }
  bench::Row("dispatch_10k_behaviours", DispatchNs(10000), "ns", "<=12");
  bench::Row("dispatch_64k_behaviours", DispatchNs(65536), "ns", "<=20");
  bench::Row("routine_resume_1000_owners", RoutineResumeNs(), "ns", "<=10");
  RoutineAllocations();
  bench::Row("routine_start_finish_allocs", StartFinishAllocations(), "allocs", "<=1");
  double d1, s1, d16, s16, d4, s4;
  DestroyRoots(1000, d1, s1);
  DestroyRoots(4000, d4, s4);
  DestroyRoots(16000, d16, s16);
  bench::Row("destroy_roots_1k", d1 * 1000 / 1000, "ms", "linear");
  bench::Row("destroy_roots_16k", d16 * 16000 / 1000, "ms", "linear");
  bench::Row("destroy_roots_per_root_16k_over_1k", d16 / d1, "ratio", "<=2");
  bench::Row("scene_swap_16k_roots", s16 * 16000 / 1000, "ms", "linear");
  bench::Row("scene_swap_per_root_16k_over_1k", s16 / s1, "ratio", "<=2");
  bench::Row("load_scene_file_1000_objects", LoadSceneFileMs(1000), "ms", "<=1.5");
  return 0;
}
