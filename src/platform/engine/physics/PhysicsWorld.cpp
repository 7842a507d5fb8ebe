#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/KindOf.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/SameBits.h"
#include "platform/engine/physics/SphereCollider.h"

namespace engine {
namespace {
// A collider whose bounds cover more grid cells than this is kept in a
// plain list and checked against the others directly.
constexpr long long kLargeCells = 64;
constexpr float kCellSize = 4.f;

// How far ahead of its pose read the step asks for a collider's objects:
// they sit apart on the heap, and reading them one after another waits on
// memory for each in turn.
constexpr size_t kReadAhead = 8;
constexpr size_t kColliderBytes = std::max({sizeof(BoxCollider), sizeof(SphereCollider), sizeof(CapsuleCollider)});

// Cells holding a mover that stood still are marked in a small table of
// bits, so a collider that is not a mover looks up only the cells where one
// may be. Two cells may share a bit: that one is looked up for nothing.
constexpr int kStillBits = 14;
size_t StillBit(int x, int y, int z) {
  uint64_t h = uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull ^ uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(uint32_t(z)) * 0x165667B19E3779F9ull;
  return size_t(h >> (64 - kStillBits));
}

void ReadAhead(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
  __builtin_prefetch(c + bytes - 1);
}

bool BoundsOverlap(const WorldShape& a, const WorldShape& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}

// Clips the ray to the box one axis at a time; it hits if the interval t0..t1 is not empty after
// all three. For o.x = 0, d.x = 1 and a box from x = 2 to 4, the interval becomes 2..4.
bool RayHitsBounds(const WorldShape& s, Vector3 o, Vector3 d, float maxDistance) {
  float t0 = 0.f, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this axis would divide by nearly zero. It stays between the two planes for
    // its whole length or not at all, so the origin decides.
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < s.lo[i] || o[i] > s.hi[i]) return false;
      continue;
    }
    float inv = 1.f / d[i];
    float a = (s.lo[i] - o[i]) * inv, b = (s.hi[i] - o[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld() : moverGrid_(kCellSize), passiveGrid_(kCellSize) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BodiesChanged() {
  if (!World::Exists()) return;
  if (PhysicsWorld* w = World::Get().FindSystem<PhysicsWorld>()) ++w->bodyEpoch_;
}

void PhysicsWorld::AddMoverTest(std::function<bool(const Component*)> isMover) {
  moverTests_.push_back(std::move(isMover));
  ++bodyEpoch_;
}

void PhysicsWorld::Add(Collider* c) {
  if (c->physicsProxy >= 0) return;
  int id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = int(proxies_.size());
    proxies_.emplace_back();
    shapes_.emplace_back();
    dirty_.push_back(0);
  }
  Proxy& p = proxies_[size_t(id)];
  p = Proxy{};
  p.collider = c;
  p.object = c->gameObject();
  p.transform = c->transform();
  // Changed from the start: the next step places it and looks for its pairs.
  MarkDirty(id);
  p.activeIndex = int(active_.size());
  active_.push_back(id);
  c->physicsProxy = id;
}

void PhysicsWorld::Remove(Collider* c, bool sendExit) {
  int id = c->physicsProxy;
  // The stored pointer has to match as well, so an id that belongs to another collider's slot is
  // left alone.
  if (id < 0 || size_t(id) >= proxies_.size() || proxies_[size_t(id)].collider != c) return;
  struct Leaving {
    Ref<Collider> other;
    bool trigger;
  };
  std::vector<Leaving> leaving;
  // The count spares a collider without pairs the walk through the whole pair map.
  if (proxies_[size_t(id)].pairCount > 0) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
      Pair& pr = it->second;
      if (pr.a != id && pr.b != id) {
        ++it;
        continue;
      }
      if (pr.entered && sendExit) leaving.push_back({pr.a == id ? pr.rb : pr.ra, pr.trigger});
      --proxies_[size_t(pr.a)].pairCount;
      --proxies_[size_t(pr.b)].pairCount;
      it = pairs_.erase(it);
    }
  }
  Unplace(id);
  Proxy& p = proxies_[size_t(id)];
  // The last active id moves into the gap, so removal needs no shifting. This also works when the
  // removed id is itself the last, as its index is cleared afterwards.
  int last = active_.back();
  active_[size_t(p.activeIndex)] = last;
  proxies_[size_t(last)].activeIndex = p.activeIndex;
  active_.pop_back();
  p.collider = nullptr;
  p.activeIndex = -1;
  free_.push_back(id);
  c->physicsProxy = -1;
  // The slot is already released here, because a callback may add or remove colliders. The Ref
  // turns null if an earlier callback destroyed the other side.
  for (auto& l : leaving)
    if (Collider* other = l.other.get()) Deliver(EventKind::Exit, l.trigger, other, c, Contact{}, false);
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
  if (auto* col = KindOf<Collider>(c)) {
    if (col->physicsProxy >= 0) Remove(col, true);
  } else if (IsKind<Rigidbody>(c)) {
    BodiesChanged();
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogWarning("IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                      std::to_string(b) + ")");
    return;
  }
  if (ignore) {
    // Both rows are set, so a lookup works in either order: for layers 8 and 10, row 8 gets bit 10
    // and row 10 gets bit 8.
    ignore_[size_t(a)] |= 1u << b;
    ignore_[size_t(b)] |= 1u << a;
  } else {
    ignore_[size_t(a)] &= ~(1u << b);
    ignore_[size_t(b)] &= ~(1u << a);
  }
  // Standing colliders have to be retested too, or pairs that are now ignored would never end and
  // newly allowed ones would not begin.
  allDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (ignore_[size_t(a)] >> b) & 1u;
}

void PhysicsWorld::RefreshMover(Proxy& p) {
  Collider* c = p.collider;
  p.bodyEpoch = bodyEpoch_;
  p.treatAsMover = c->treatAsMover;
  bool wasMover = p.mover;
  const Object* oldOwner = p.owner;
  p.mover = false;
  p.owner = nullptr;
  if (Rigidbody* rb = c->attachedRigidbody()) {
    p.mover = true;
    p.owner = rb->gameObject();
  } else if (!moverTests_.empty()) {
    for (GameObject* g = c->gameObject(); g && !p.mover; g = g->Parent())
      for (auto& comp : g->components()) {
        if (comp->destroyPending()) continue;
        for (auto& test : moverTests_)
          if (test(comp.get())) {
            p.mover = true;
            p.owner = g;
            break;
          }
        if (p.mover) break;
      }
  }
  if (!p.mover && p.treatAsMover) {
    p.mover = true;
    p.owner = c->gameObject();
  }
  if (p.mover != wasMover || p.owner != oldOwner) MarkDirty(int(&p - proxies_.data()));
}

void PhysicsWorld::Unplace(int id) {
  Proxy& p = proxies_[size_t(id)];
  if (!p.placed) return;
  if (p.placedMover) --placedMovers_;
  if (p.placedLarge) {
    auto& list = p.placedMover ? largeMovers_ : largePassive_;
    list.erase(std::find(list.begin(), list.end(), id));
  } else {
    (p.placedMover ? moverGrid_ : passiveGrid_).Remove(id, p.range);
  }
  p.placed = false;
}

void PhysicsWorld::Place(int id) {
  Proxy& p = proxies_[size_t(id)];
  const WorldShape& s = shapes_[size_t(id)];
  HashGrid::Range r = moverGrid_.RangeOf(s.lo, s.hi);
  bool large = r.Count() > kLargeCells;
  if (p.placed && p.placedMover == p.mover && p.placedLarge == large && (large || p.range == r)) return;
  Unplace(id);
  p.range = r;
  p.placed = true;
  p.placedMover = p.mover;
  p.placedLarge = large;
  if (p.mover) ++placedMovers_;
  if (large)
    (p.mover ? largeMovers_ : largePassive_).push_back(id);
  else
    (p.mover ? moverGrid_ : passiveGrid_).Insert(id, r);
}

void PhysicsWorld::Sync(bool forStep) {
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kReadAhead < n) {
      const Proxy& q = proxies_[size_t(active_[i + kReadAhead])];
      ReadAhead(q.collider, kColliderBytes);
      ReadAhead(q.object, sizeof(GameObject));
      ReadAhead(q.transform, sizeof(Transform));
    }
    int id = active_[i];
    Proxy& p = proxies_[size_t(id)];
    Collider* c = p.collider;
    ColliderPose pose = c->pose(p.poseMemo);
    if (pose.chain != p.pose.chain || p.bodyEpoch != bodyEpoch_ || p.treatAsMover != c->treatAsMover || p.fresh)
      RefreshMover(p);
    std::array<float, 4> params = c->ShapeParams();
    int layer = p.object->layer;
    bool changed = p.fresh || Dirty(id) || !(pose.center == p.pose.center) || !(pose.rotation == p.pose.rotation) ||
                   !(pose.scale == p.pose.scale) || params != p.params || layer != p.layer || c->isTrigger != p.trigger;
    if (changed) {
      WorldShape& shape = shapes_[size_t(id)];
      // Only moved (the usual change): the shape it has, centred anew.
      bool moved = !p.fresh && !Dirty(id) && SameBits(shape.center, p.pose.center) &&
                   SameBits(pose.rotation, p.pose.rotation) && SameBits(pose.scale, p.pose.scale) &&
                   SameBits(params, p.params) && layer == p.layer && c->isTrigger == p.trigger;
      if (!moved || !shape.MoveCenter(pose.center)) shape = c->MakeShape(pose.center, pose.rotation, pose.scale);
      p.pose = pose;
      p.params = params;
      p.layer = layer;
      p.trigger = c->isTrigger;
      p.fresh = false;
      MarkDirty(id);
      Place(id);
    } else {
      p.pose = pose;
      if (allDirty_) MarkDirty(id);
    }
    if (forStep && p.mover) movers_.push_back(id);
    if (forStep && Dirty(id)) {
      changed_.push_back(id);
      if (p.mover) searching_.push_back(id);
      changedMovers_ += p.placedMover;
    }
  }
}

bool PhysicsWorld::Owns(int x, int y) const {
  const Proxy& px = proxies_[size_t(x)];
  const Proxy& py = proxies_[size_t(y)];
  if (!Dirty(x)) return false;
  if (!Dirty(y)) return true;
  if (px.mover != py.mover) return px.mover;
  return x < y;
}

void PhysicsWorld::TestPair(int x, int y) {
  const Proxy& px = proxies_[size_t(x)];
  const Proxy& py = proxies_[size_t(y)];
  if (!px.mover && !py.mover) return;
  if (px.owner && px.owner == py.owner) return;
  if ((ignore_[size_t(px.layer & 31)] >> (py.layer & 31)) & 1u) return;
  const WorldShape& sx = shapes_[size_t(x)];
  const WorldShape& sy = shapes_[size_t(y)];
  if (!BoundsOverlap(sx, sy)) return;
  Contact contact;
  if (!ShapesOverlap(sx, sy, &contact)) return;
  int a = std::min(x, y), b = std::max(x, y);
  if (a != x) contact.normal = -contact.normal;
  bool trigger = px.trigger || py.trigger;
  auto [it, inserted] = pairs_.try_emplace(PairKey(a, b));
  Pair& pr = it->second;
  if (!inserted && pr.trigger != trigger) {
    // A collider switched between trigger and solid: the old kind of
    // contact ends and the new one begins.
    if (pr.entered) pendingExits_.push_back({EventKind::Exit, pr.trigger, pr.ra, pr.rb, it->first, pr.serial, {}});
    inserted = true;
  }
  if (inserted) {
    if (pr.a < 0) {
      ++proxies_[size_t(a)].pairCount;
      ++proxies_[size_t(b)].pairCount;
    }
    pr.a = a;
    pr.b = b;
    pr.ra = proxies_[size_t(a)].collider;
    pr.rb = proxies_[size_t(b)].collider;
    pr.serial = nextSerial_++;
    pr.created = step_;
    pr.entered = false;
    pr.trigger = trigger;
  }
  pr.lastSeen = step_;
  pr.contact = contact;
}

void PhysicsWorld::FindPairs(int id) {
  const Proxy& p = proxies_[size_t(id)];
  auto visit = [this, id](int other) {
    if (other != id && Owns(id, other)) TestPair(id, other);
  };
  if (p.placedLarge) {
    for (size_t i = 0; i < active_.size(); ++i) {
      int other = active_[i];
      if (p.mover || proxies_[size_t(other)].mover) visit(other);
    }
    return;
  }
  const HashGrid::Range r = p.range;
  auto inCell = [this, &r, &visit](int other, int cx, int cy, int cz) {
    // A pair sharing several cells is seen once, in the first cell they share.
    const HashGrid::Range& o = proxies_[size_t(other)].range;
    if (std::max(r.x0, o.x0) == cx && std::max(r.y0, o.y0) == cy && std::max(r.z0, o.z0) == cz) visit(other);
  };
  if (!p.mover) {
    // Only the movers that stood still can be this one's to test.
    auto still = [this](int x, int y, int z) {
      size_t bit = StillBit(x, y, z);
      return (stillCells_[bit / 64] >> (bit % 64)) & 1u;
    };
    moverGrid_.Query(r, still, inCell);
    if (stillLarge_)
      for (int other : largeMovers_) visit(other);
    return;
  }
  moverGrid_.Query(r, inCell);
  for (int other : largeMovers_) visit(other);
  passiveGrid_.Query(r, inCell);
  for (int other : largePassive_) visit(other);
}

void PhysicsWorld::MarkStillMovers() {
  stillCells_.assign(size_t(1) << (kStillBits - 6), 0);
  stillLarge_ = false;
  for (int id : movers_) {
    if (Dirty(id)) continue;
    const Proxy& p = proxies_[size_t(id)];
    if (p.placedLarge) {
      stillLarge_ = true;
      continue;
    }
    const HashGrid::Range& r = p.range;
    for (int z = r.z0; z <= r.z1; ++z)
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
          size_t bit = StillBit(x, y, z);
          stillCells_[bit / 64] |= uint64_t(1) << (bit % 64);
        }
  }
}

void PhysicsWorld::OnPhysicsStep() {
  ++step_;
  changed_.clear();
  searching_.clear();
  movers_.clear();
  changedMovers_ = 0;
  Sync(true);
  // A changed collider that is not a mover only owns its pairs with movers
  // that stood still (a mover that changed finds the pair itself): while
  // every mover moved, only the movers look for pairs; otherwise the others
  // look where the movers that stood still are.
  const bool someStood = placedMovers_ > changedMovers_;
  if (someStood) MarkStillMovers();
  for (int id : someStood ? changed_ : searching_) FindPairs(id);
  std::vector<Event> events;
  events.swap(events_);
  events.clear();
  events.insert(events.end(), pendingExits_.begin(), pendingExits_.end());
  pendingExits_.clear();
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& pr = it->second;
    bool seen = pr.lastSeen == step_ || (!Dirty(pr.a) && !Dirty(pr.b));
    if (pr.created == step_) {
      events.push_back({EventKind::Enter, pr.trigger, pr.ra, pr.rb, it->first, pr.serial, pr.contact});
    } else if (seen) {
      events.push_back({EventKind::Stay, pr.trigger, pr.ra, pr.rb, it->first, pr.serial, pr.contact});
    } else {
      if (pr.entered) events.push_back({EventKind::Exit, pr.trigger, pr.ra, pr.rb, it->first, pr.serial, {}});
      --proxies_[size_t(pr.a)].pairCount;
      --proxies_[size_t(pr.b)].pairCount;
      it = pairs_.erase(it);
      continue;
    }
    ++it;
  }
  for (int id : changed_) dirty_[size_t(id)] = 0;
  allDirty_ = false;
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    return x.serial < y.serial;
  });
  Dispatch(events);
  // Keep the buffer for the next step (a step run from a callback has
  // left its own there).
  events.clear();
  if (events.capacity() > events_.capacity()) events_.swap(events);
}

void PhysicsWorld::Dispatch(std::vector<Event>& events) {
  for (Event& e : events) {
    // Callbacks of earlier events may have disabled, destroyed or moved
    // anything: look everything up again.
    auto live = [&]() -> bool {
      if (!e.a || !e.b) return false;
      // The pair of an exit may already be erased, so the two colliders being alive is enough.
      if (e.kind == EventKind::Exit) return true;
      auto it = pairs_.find(e.key);
      return it != pairs_.end() && it->second.serial == e.serial;
    };
    if (!live()) continue;
    // Set before delivery, so a collider removed inside the callback still causes an exit.
    if (e.kind == EventKind::Enter) pairs_.find(e.key)->second.entered = true;
    Deliver(e.kind, e.trigger, e.a.get(), e.b.get(), e.contact, false);
    if (!live()) continue;
    Deliver(e.kind, e.trigger, e.b.get(), e.a.get(), e.contact, true);
  }
}

void PhysicsWorld::Deliver(EventKind kind, bool trigger, Collider* self, Collider* other, const Contact& c, bool flip) {
  if (receivers_.size() <= deliveryDepth_) receivers_.resize(deliveryDepth_ + 1);
  // By index: a delivery from inside a callback may grow receivers_.
  const size_t depth = deliveryDepth_++;
  struct Leave {
    PhysicsWorld& w;
    size_t depth;
    ~Leave() {
      w.receivers_[depth].clear();
      --w.deliveryDepth_;
    }
  } leave{*this, depth};
  std::vector<Ref<Component>>& receivers = receivers_[depth];
  receivers.clear();
  GameObject* go = self->gameObject();
  for (auto& comp : go->components())
    if (comp->isActiveAndEnabled()) receivers.emplace_back(comp.get());
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != go)
    for (auto& comp : rb->gameObject()->components())
      if (comp->isActiveAndEnabled()) receivers.emplace_back(comp.get());
  Ref<Collider> otherRef(other);
  Collision col;
  if (!trigger) {
    col.collider = other;
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.rigidbody = other->attachedRigidbody();
    col.point = c.point;
    col.normal = flip ? -c.normal : c.normal;
  }
  for (size_t i = 0; i < receivers_[depth].size(); ++i) {
    Component* target = receivers_[depth][i].get();
    if (!target || !target->isActiveAndEnabled() || !otherRef) continue;
    if (trigger) {
      if (kind == EventKind::Enter)
        target->OnTriggerEnter(other);
      else if (kind == EventKind::Stay)
        target->OnTriggerStay(other);
      else
        target->OnTriggerExit(other);
    } else {
      if (kind == EventKind::Enter)
        target->OnCollisionEnter(col);
      else if (kind == EventKind::Stay)
        target->OnCollisionStay(col);
      else
        target->OnCollisionExit(col);
    }
  }
}

// Calls f once for each nearby proxy, even if it lies in several cells, by marking it with this
// query's stamp. f must not start another such query, as that would advance the stamp and let
// proxies repeat.
template <class F>
void PhysicsWorld::ForCandidates(const WorldShape& s, F&& f) {
  ++queryStamp_;
  auto once = [this, &f](int id) {
    Proxy& p = proxies_[size_t(id)];
    if (p.queryStamp == queryStamp_) return;
    p.queryStamp = queryStamp_;
    f(id);
  };
  HashGrid::Range r = moverGrid_.RangeOf(s.lo, s.hi);
  if (r.Count() > kLargeCells) {
    for (int id : active_) once(id);
    return;
  }
  auto inCell = [&once](int id, int, int, int) { once(id); };
  moverGrid_.Query(r, inCell);
  passiveGrid_.Query(r, inCell);
  for (int id : largeMovers_) once(id);
  for (int id : largePassive_) once(id);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           bool hitTriggers) {
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
  if (!std::isfinite(maxDistance)) maxDistance = 1e30f;
  Sync(false);
  float best = maxDistance;
  int bestId = -1;
  Vector3 bestNormal;
  for (int id : active_) {
    const Proxy& p = proxies_[size_t(id)];
    if (!((uint32_t(layerMask) >> (p.layer & 31)) & 1u)) continue;
    if (p.trigger && !hitTriggers) continue;
    const WorldShape& shape = shapes_[size_t(id)];
    if (!RayHitsBounds(shape, origin, dir, best)) continue;
    float d;
    Vector3 n;
    if (RayShape(shape, origin, dir, best, d, n) && (bestId < 0 || d < best)) {
      best = d;
      bestId = id;
      bestNormal = n;
    }
  }
  if (bestId < 0) return false;
  Collider* c = proxies_[size_t(bestId)].collider;
  hit.point = origin + dir * best;
  hit.normal = bestNormal;
  hit.distance = best;
  hit.collider = c;
  hit.transform = c->transform();
  hit.rigidbody = c->attachedRigidbody();
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  Sync(false);
  WorldShape s = WorldShape::Sphere(center, radius);
  ForCandidates(s, [&](int id) {
    const Proxy& p = proxies_[size_t(id)];
    if (!((uint32_t(layerMask) >> (p.layer & 31)) & 1u)) return;
    if (p.trigger && !hitTriggers) return;
    const WorldShape& shape = shapes_[size_t(id)];
    if (BoundsOverlap(s, shape) && ShapesOverlap(s, shape)) out.push_back(p.collider);
  });
  return out;
}

}  // namespace engine
