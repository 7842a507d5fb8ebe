// One physics step of trigger detection for N colliders, ours against
// Bullet's DBVT broadphase with its collision dispatcher doing the same
// overlap detection for the same boxes moving the same way.
//
// The mix, kept at the same density for every N: 90% small trigger boxes
// moving along lanes (pedestrians, coins on carts), 9% trigger markers that
// never move, 1% solid movers with kinematic bodies (trams, cars) crossing
// the lanes. Moving the objects is not timed on either side; the step is.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {

constexpr float kLaneLength = 400.f;
constexpr float kLaneSpacing = 3.f;
constexpr int kPerLane = 40;
constexpr float kDt = 1.f / 60.f;

struct Item {
  enum Role { Walker, Marker, Mover } role;
  engine::Vector3 start, half;
  float speed;
};

struct Scenario {
  std::vector<Item> items;
  float width = 0;

  explicit Scenario(int n) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    int movers = std::max(4, n / 100), markers = n / 11, walkers = n - movers - markers;
    int lanes = (walkers + kPerLane - 1) / kPerLane;
    width = lanes * kLaneSpacing;
    for (int i = 0; i < walkers; ++i) {
      float z = (i % lanes) * kLaneSpacing;
      float s = 0.3f + 0.3f * u(rng);
      items.push_back({Item::Walker,
                       {u(rng) * kLaneLength, 0.5f, z},
                       {s, 0.9f, s},
                       (1.f + 3.f * u(rng)) * (u(rng) < 0.5f ? -1.f : 1.f)});
    }
    for (int i = 0; i < markers; ++i)
      items.push_back({Item::Marker, {u(rng) * kLaneLength, 1.f, u(rng) * width}, {0.5f, 1.f, 0.5f}, 0.f});
    for (int i = 0; i < movers; ++i)
      items.push_back(
          {Item::Mover, {u(rng) * kLaneLength, 1.5f, u(rng) * width}, {1.5f, 1.5f, 6.f}, 6.f + 4.f * u(rng)});
  }

  // Walkers go along their lane (X), movers across the lanes (Z), wrapping.
  engine::Vector3 PositionAt(const Item& it, float t) const {
    auto wrap = [](float v, float len) { return v - std::floor(v / len) * len; };
    engine::Vector3 p = it.start;
    if (it.role == Item::Walker) p.x = wrap(p.x + it.speed * t, kLaneLength);
    if (it.role == Item::Mover) p.z = wrap(p.z + it.speed * t, width);
    return p;
  }
};

class Ours {
 public:
  explicit Ours(const Scenario& s) : scenario_(s) {
    engine::Debug::SetEcho(false);
    platform::RegisterPlatformTypes();
    world_ = std::make_unique<engine::World>(std::make_unique<engine::VirtualClock>());
    for (const Item& it : s.items) {
      auto* g = engine::GameObject::Create("item");
      g->transform()->SetPosition(it.start);
      auto* b = g->AddComponent<engine::BoxCollider>();
      b->size = it.half * 2.f;
      b->isTrigger = it.role != Item::Mover;
      if (it.role == Item::Mover) g->AddComponent<engine::Rigidbody>()->isKinematic = true;
      transforms_.push_back(g->transform());
    }
    physics_ = &world_->GetSystem<engine::PhysicsWorld>();
  }
  void Move(float t) {
    for (size_t i = 0; i < transforms_.size(); ++i)
      if (scenario_.items[i].role != Item::Marker)
        transforms_[i]->SetPosition(scenario_.PositionAt(scenario_.items[i], t));
  }
  void Step() { physics_->OnPhysicsStep(); }
  int Overlaps() const { return physics_->overlapCount(); }

 private:
  const Scenario& scenario_;
  std::unique_ptr<engine::World> world_;
  std::vector<engine::Transform*> transforms_;
  engine::PhysicsWorld* physics_ = nullptr;
};

class Bullet {
 public:
  explicit Bullet(const Scenario& s)
      : scenario_(s), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    world_.setForceUpdateAllAabbs(false);
    for (const Item& it : s.items) {
      shapes_.push_back(std::make_unique<btBoxShape>(btVector3(it.half.x, it.half.y, it.half.z)));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes_.back().get());
      btTransform tr;
      tr.setIdentity();
      tr.setOrigin(btVector3(it.start.x, it.start.y, it.start.z));
      o->setWorldTransform(tr);
      // Passive colliders only meet movers, as in our step.
      int group = it.role == Item::Mover ? 2 : 1, mask = it.role == Item::Mover ? 3 : 2;
      int flags =
          it.role == Item::Mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (it.role == Item::Marker) flags |= btCollisionObject::CF_STATIC_OBJECT;
      o->setCollisionFlags(flags);
      o->setActivationState(it.role == Item::Marker ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
      world_.addCollisionObject(o.get(), group, mask);
      objects_.push_back(std::move(o));
    }
  }
  ~Bullet() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }
  void Move(float t) {
    for (size_t i = 0; i < objects_.size(); ++i) {
      const Item& it = scenario_.items[i];
      if (it.role == Item::Marker) continue;
      engine::Vector3 p = scenario_.PositionAt(it, t);
      objects_[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
  }
  void Step() {
    world_.performDiscreteCollisionDetection();
    int n = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      for (int c = 0; c < m->getNumContacts(); ++c)
        if (m->getContactPoint(c).getDistance() <= 0.f) {
          ++n;
          break;
        }
    }
    overlaps_ = n;
  }
  int Overlaps() const { return overlaps_; }

 private:
  const Scenario& scenario_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  int overlaps_ = 0;
};

struct Result {
  double ours = 0, bullet = 0;
};
std::map<int, Result>& Results() {
  static std::map<int, Result> r;
  return r;
}

void BM_TriggerStep(benchmark::State& state) {
  int n = int(state.range(0));
  Scenario scenario(n);
  Ours ours(scenario);
  Bullet bullet(scenario);
  float t = 0;
  for (int i = 0; i < 30; ++i) {  // both settle: first insertion, pair caches filled
    t += kDt;
    ours.Move(t);
    ours.Step();
    bullet.Move(t);
    bullet.Step();
  }
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, bulletTotal = 0;
  long steps = 0;
  for (auto _ : state) {
    t += kDt;
    ours.Move(t);
    bullet.Move(t);
    auto a = Clock::now();
    ours.Step();
    auto b = Clock::now();
    bullet.Step();
    auto c = Clock::now();
    double o = std::chrono::duration<double>(b - a).count(), u = std::chrono::duration<double>(c - b).count();
    oursTotal += o;
    bulletTotal += u;
    ++steps;
    state.SetIterationTime(o + u);
  }
  state.counters["ours_us"] = benchmark::Counter(oursTotal * 1e6 / double(steps));
  state.counters["bullet_us"] = benchmark::Counter(bulletTotal * 1e6 / double(steps));
  state.counters["ratio"] = benchmark::Counter(oursTotal / bulletTotal);
  state.counters["ours_pairs"] = benchmark::Counter(ours.Overlaps());
  state.counters["bullet_pairs"] = benchmark::Counter(bullet.Overlaps());
  Results()[n] = {oursTotal / double(steps), bulletTotal / double(steps)};
}
BENCHMARK(BM_TriggerStep)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [n, r] : Results())
    std::printf("trigger step, %d colliders: ours %.1f us, Bullet DBVT %.1f us, ours / Bullet = %.2f\n", n,
                r.ours * 1e6, r.bullet * 1e6, r.ours / r.bullet);
  return 0;
}
