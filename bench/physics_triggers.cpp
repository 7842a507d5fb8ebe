// One physics step of trigger detection for N colliders, ours against
// Bullet's DBVT broadphase with its collision dispatcher doing the same
// overlap detection for the same boxes moving the same way.
//
// The mix, kept at the same density for every N: 90% small trigger boxes
// moving along lanes (pedestrians, coins on carts), 9% trigger markers that
// never move, 1% solid movers with kinematic bodies (trams, cars) crossing
// the lanes. Moving the objects is not timed on either side; the step is.
//
// Bullet keeps a pair's contact points from step to step and lets one go
// only when the boxes part along its normal or slide sideways past its
// breaking threshold. A tram that drives straight through a marker, along
// the normal of the point made as it came in, does neither: that point
// reads ever deeper (down to -13 m, the length of the passage) and outlives
// the overlap by a step or two at the far side, where the boxes are already
// apart. So before each step Bullet's points are cleared (untimed), and its
// pairs are those its narrow phase finds in that step, as trigger events
// report them. A second Bullet world keeps its points as Bullet does; its
// differences from ours are counted and each is checked to be such a kept
// point of boxes that no longer overlap.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <set>
#include <unordered_map>
#include <utility>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "BenchRows.h"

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

using PairSet = std::set<std::pair<int, int>>;

// Keeps our current overlapping pairs from the trigger events, by item index.
class PairWatch : public engine::Component {
 public:
  int index = 0;
  PairSet* pairs = nullptr;
  std::unordered_map<const engine::GameObject*, int>* indexOf = nullptr;
  void OnTriggerEnter(engine::Collider* other) override { Note(other, true); }
  void OnTriggerExit(engine::Collider* other) override { Note(other, false); }
  // Two movers are both solid: they meet as a collision.
  void OnCollisionEnter(const engine::Collision& c) override { Note(c.collider, true); }
  void OnCollisionExit(const engine::Collision& c) override { Note(c.collider, false); }

 private:
  void Note(engine::Collider* other, bool entered) {
    auto it = indexOf->find(other->gameObject());
    if (it == indexOf->end()) return;
    std::pair<int, int> key{std::min(index, it->second), std::max(index, it->second)};
    if (entered)
      pairs->insert(key);
    else
      pairs->erase(key);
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
      auto* w = g->AddComponent<PairWatch>();
      w->index = int(transforms_.size());
      w->pairs = &pairs_;
      w->indexOf = &indexOf_;
      indexOf_[g] = w->index;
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
  const PairSet& Pairs() const { return pairs_; }

 private:
  const Scenario& scenario_;
  PairSet pairs_;
  std::unordered_map<const engine::GameObject*, int> indexOf_;
  std::unique_ptr<engine::World> world_;
  std::vector<engine::Transform*> transforms_;
  engine::PhysicsWorld* physics_ = nullptr;
};

class Bullet {
 public:
  Bullet(const Scenario& s, bool keepContacts)
      : scenario_(s), keepContacts_(keepContacts), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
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
      o->setUserIndex(int(objects_.size()));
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
  // Before a step, untimed: a world that does not keep its points starts
  // the step with none.
  void Prepare() {
    if (keepContacts_) return;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) dispatcher_.getManifoldByIndexInternal(i)->clearManifold();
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
  // The overlapping pairs of the last step (not timed: for the comparison).
  PairSet Pairs() const {
    PairSet out;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      for (int c = 0; c < m->getNumContacts(); ++c)
        if (m->getContactPoint(c).getDistance() <= 0.f) {
          int a = m->getBody0()->getUserIndex(), b = m->getBody1()->getUserIndex();
          out.insert({std::min(a, b), std::max(a, b)});
          break;
        }
    }
    return out;
  }

 private:
  const Scenario& scenario_;
  bool keepContacts_;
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
  long steps = 0, stepsDiffering = 0, pairsDiffering = 0;
  float deepestDifference = 0;
  // Against the Bullet world that keeps its points: steps that differ, and
  // of their differing pairs those that are not a kept point of boxes apart.
  long keptStepsDiffering = 0, keptUnexplained = 0;
};
std::map<int, Result>& Results() {
  static std::map<int, Result> r;
  return r;
}

void BM_TriggerStep(benchmark::State& state) {
  int n = int(state.range(0));
  Scenario scenario(n);
  Ours ours(scenario);
  Bullet bullet(scenario, false), kept(scenario, true);
  float t = 0;
  for (int i = 0; i < 30; ++i) {  // both settle: first insertion, pair caches filled
    t += kDt;
    ours.Move(t);
    ours.Step();
    for (Bullet* w : {&bullet, &kept}) {
      w->Move(t);
      w->Prepare();
      w->Step();
    }
  }
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, bulletTotal = 0;
  long steps = 0, differing = 0, differingPairs = 0, keptDiffering = 0, keptUnexplained = 0;
  float deepest = 0;
  for (auto _ : state) {
    t += kDt;
    ours.Move(t);
    bullet.Move(t);
    bullet.Prepare();  // outside the timed step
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
    // Both sides must find the same pairs on every step, not only as many.
    state.PauseTiming();
    // How deep the boxes of a pair overlap, worked out from where the
    // scenario puts them: negative when they are apart, about zero when
    // they just touch, where the two tests may round either way.
    auto depth = [&](std::pair<int, int> p) {
      const Item& ia = scenario.items[size_t(p.first)];
      const Item& ib = scenario.items[size_t(p.second)];
      engine::Vector3 pa = ia.role == Item::Marker ? ia.start : scenario.PositionAt(ia, t);
      engine::Vector3 pb = ib.role == Item::Marker ? ib.start : scenario.PositionAt(ib, t);
      float d = 1e9f;
      d = std::min(d, ia.half.x + ib.half.x - std::fabs(pa.x - pb.x));
      d = std::min(d, ia.half.y + ib.half.y - std::fabs(pa.y - pb.y));
      d = std::min(d, ia.half.z + ib.half.z - std::fabs(pa.z - pb.z));
      return d;
    };
    PairSet theirs = bullet.Pairs();
    const PairSet& mine = ours.Pairs();
    if (theirs != mine) {
      ++differing;
      for (auto& p : mine)
        if (!theirs.count(p)) ++differingPairs, deepest = std::max(deepest, std::fabs(depth(p)));
      for (auto& p : theirs)
        if (!mine.count(p)) ++differingPairs, deepest = std::max(deepest, std::fabs(depth(p)));
    }
    kept.Move(t);
    kept.Step();
    const PairSet keptPairs = kept.Pairs();
    if (keptPairs != mine) {
      ++keptDiffering;
      // The only difference explained is a pair Bullet still holds whose
      // boxes are apart; anything else counts against us.
      for (auto& p : mine)
        if (!keptPairs.count(p)) ++keptUnexplained;
      for (auto& p : keptPairs)
        if (!mine.count(p) && depth(p) >= 0) ++keptUnexplained;
    }
    state.ResumeTiming();
  }
  state.counters["ours_us"] = benchmark::Counter(oursTotal * 1e6 / double(steps));
  state.counters["bullet_us"] = benchmark::Counter(bulletTotal * 1e6 / double(steps));
  state.counters["ratio"] = benchmark::Counter(oursTotal / bulletTotal);
  state.counters["ours_pairs"] = benchmark::Counter(ours.Overlaps());
  state.counters["bullet_pairs"] = benchmark::Counter(bullet.Overlaps());
  Results()[n] = {oursTotal / double(steps),
                  bulletTotal / double(steps),
                  steps,
                  differing,
                  differingPairs,
                  deepest,
                  keptDiffering,
                  keptUnexplained};
}
BENCHMARK(BM_TriggerStep)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [n, r] : Results()) {
    std::printf("trigger step, %d colliders: ours %.1f us, Bullet DBVT %.1f us, ours / Bullet = %.2f\n", n,
                r.ours * 1e6, r.bullet * 1e6, r.ours / r.bullet);
    std::string k = std::to_string(n / 1000) + "k";
    bench::Row("trigger_step_ours_over_bullet_" + k, r.ours / r.bullet, "ratio", "<=0.2");
    bench::Row("trigger_steps_with_other_pairs_than_bullet_" + k, double(r.stepsDiffering), "steps", "0");
    std::printf("  of %ld steps compared, %ld pair differences in all\n", r.steps, r.pairsDiffering);
    bench::Row("trigger_pair_difference_deepest_" + k, r.deepestDifference, "m", "<=0.001");
    std::printf(
        "  against Bullet keeping its contact points: %ld steps differ; %ld differing pairs are other\n"
        "  than a point Bullet kept for boxes already apart\n",
        r.keptStepsDiffering, r.keptUnexplained);
    bench::Row("trigger_pairs_unexplained_vs_bullet_kept_points_" + k, double(r.keptUnexplained), "pairs", "0");
  }
  return 0;
}
