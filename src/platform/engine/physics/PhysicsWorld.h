#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/HashGrid.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

// Overlap detection and trigger/collision events for every collider in the
// world. Created when the first collider wakes up; steps in the physics
// phase of the frame (which the world skips while the time scale is 0).
//
// A pair is reported when one of its colliders is a trigger (trigger
// events) or neither is (collision events), and at least one side moves:
// it has a Rigidbody on its object or a parent, a component of a registered
// mover type, or `treatAsMover`. Colliders that share a mover never pair.
//
// Broadphase: two hash grids, one for moving colliders and one for the
// rest; only pairs with a collider whose pose or settings changed are
// tested again, so colliders that stand still cost one pose read per step.
// A collider without a mover that changed looks for movers that stood still
// only, as the movers that changed find it themselves: while every mover
// moves (the usual case: the tram and the traffic drive on), the rest of the
// world is never searched for them, and while some stand (the tram at a
// stop), only the cells where those stand are.
//
// The registered mover types and the count that tells colliders to look up
// their body again belong to this world: the next world starts with none.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnPhysicsStep() override;
  void OnComponentDestroyed(Component* c) override;

  void Add(Collider* c);
  // Exit goes to the other side of each pair the collider was in, if that
  // side is still there.
  void Remove(Collider* c, bool sendExit);

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers);
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Colliders in the step and pairs overlapping after the last step.
  int colliderCount() const { return int(active_.size()); }
  int overlapCount() const { return int(pairs_.size()); }

  // Any body coming or going in the running world: its colliders look
  // theirs up again. Nothing to do while no world or no physics runs.
  static void BodiesChanged();
  // Components that `isMover` accepts make the colliders on or below their
  // object movers, in this world.
  void AddMoverTest(std::function<bool(const Component*)> isMover);

 private:
  struct Proxy {
    Collider* collider = nullptr;  // null while the slot is free
    ColliderPose pose;
    PoseMemo poseMemo;
    std::array<float, 4> params{};
    int layer = 0;
    bool trigger = false;
    bool treatAsMover = false;
    uint32_t bodyEpoch = 0;
    const Object* owner = nullptr;  // the object that moves it; same owner never pairs
    // The collider's object and transform, which never change while it is
    // here: the step reads them ahead of use.
    const GameObject* object = nullptr;
    const Transform* transform = nullptr;
    bool mover = false;
    bool fresh = true;
    bool placed = false, placedMover = false, placedLarge = false;
    HashGrid::Range range;
    int activeIndex = -1;
    int pairCount = 0;
    uint64_t queryStamp = 0;
  };
  struct Pair {
    int a = -1, b = -1;  // a < b
    Ref<Collider> ra, rb;
    uint64_t serial = 0;
    uint64_t created = 0, lastSeen = 0;
    bool trigger = false;
    bool entered = false;  // Enter has been delivered
    Contact contact;       // normal from b towards a
  };
  enum class EventKind { Exit, Enter, Stay };
  struct Event {
    EventKind kind;
    bool trigger;
    Ref<Collider> a, b;
    uint64_t key, serial;
    Contact contact;
  };

  static uint64_t PairKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }
  // Reads every collider's pose and settings; for the step, also lists the
  // colliders that changed.
  void Sync(bool forStep);
  void RefreshMover(Proxy& p);
  void Place(int id);
  void Unplace(int id);
  void FindPairs(int id);
  // Marks the cells of the movers that stood still this step.
  void MarkStillMovers();
  bool Owns(int x, int y) const;
  void TestPair(int x, int y);
  void Dispatch(std::vector<Event>& events);
  bool Dirty(int id) const { return dirty_[size_t(id)] != 0; }
  void MarkDirty(int id) { dirty_[size_t(id)] = 1; }
  void Deliver(EventKind kind, bool trigger, Collider* self, Collider* other, const Contact& c, bool flip);
  template <class F>
  void ForCandidates(const WorldShape& s, F&& f);

  std::vector<Proxy> proxies_;
  std::vector<WorldShape> shapes_;  // by proxy, as of the last Sync
  // Whether each proxy's pose or settings changed since the last step, kept
  // apart from the proxies so the step's passes over them stay small.
  std::vector<uint8_t> dirty_;
  std::vector<int> free_;
  std::vector<int> active_;
  // The step's changed colliders in the order of active_, those of them that
  // are movers, and how many; placedMovers_ counts all placed movers.
  std::vector<int> changed_, searching_;
  std::vector<int> movers_;  // every mover of the step, in the order of active_
  std::vector<uint64_t> stillCells_;
  bool stillLarge_ = false;  // a large mover stood still
  int changedMovers_ = 0;
  int placedMovers_ = 0;
  std::vector<int> largeMovers_, largePassive_;
  HashGrid moverGrid_, passiveGrid_;
  std::unordered_map<uint64_t, Pair> pairs_;
  std::vector<Event> pendingExits_;
  std::vector<Event> events_;  // the step's events, kept for its buffer
  // Receivers of the deliveries under way: a callback that ends an overlap
  // delivers again from inside a delivery, one level deeper.
  std::vector<std::vector<Ref<Component>>> receivers_;
  size_t deliveryDepth_ = 0;
  std::vector<std::function<bool(const Component*)>> moverTests_;
  uint32_t bodyEpoch_ = 1;
  std::array<uint32_t, 32> ignore_{};
  bool allDirty_ = false;
  uint64_t step_ = 1;
  uint64_t nextSerial_ = 1;
  uint64_t queryStamp_ = 0;
};

}  // namespace engine
