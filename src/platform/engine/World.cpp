/*
 * Runs the game frame by frame and owns the game objects, engine systems, routines and delayed
 * calls. Step fixes the order of a frame: clock, scene swap, input, physics, Start, Update,
 * routines, delayed calls, tweens, LateUpdate, drawing, then the queued destroys. Lifecycle
 * callbacks are guarded by flags on each component, so that Awake, OnEnable, Start, OnDisable and
 * OnDestroy keep their order. Callbacks may create or destroy things at nearly any point, which is
 * why many lists hold handles or weak references, are swapped out before a pass, or are walked by
 * index.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/CoreTypes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {
World* g_world = nullptr;

// A component without type info sorts as order 0.
int OrderOf(const Component* c) { return c->typeInfo() ? c->typeInfo()->executionOrder : 0; }
}  // namespace

World::World(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()),
      activeStore_(std::make_unique<Scene>()),
      active_(activeStore_.get()) {
  if (g_world) Debug::LogError("A second world was created while one exists");
  g_world = this;
  RegisterCoreTypes();
  // Reading the clock here makes the first frame's delta the time since construction, not the
  // clock's whole value.
  lastClock_ = clock_->Now();
  active_->name = "Untitled";
  active_->isLoaded = true;
  persistent_.name = "DontDestroyOnLoad";
  persistent_.isLoaded = true;
  Time::Reset();
  SceneManager::Reset();
}

World::~World() {
  // Closing the game: every object is disabled and destroyed with its
  // callbacks, so subscriptions to process-wide things are undone.
  for (Scene* s : {active_, &persistent_}) {
    // A copy, because DestroyObjectTree erases each root from roots_ while this loop runs.
    auto roots = s->roots_;
    for (GameObject* r : roots)
      if (Object::Resolve(r->handle())) DestroyObjectTree(r, true);
  }
  for (auto& e : routines_)
    if (!e->dead && e->top) DestroyChain(e->top);
  routines_.clear();
  invokes_.clear();
  {
    LifecycleHold hold(*this);
    // Children are owned through the flat list too; drop hierarchy links
    // first so no destructor walks a freed parent.
    for (auto& o : objects_) {
      if (!o) continue;  // already destroyed above
      o->transform_->parent_ = nullptr;
      o->transform_->children_.clear();
    }
    objects_.clear();
  }
  // The systems go after the objects, since destroying an object tree reports each of its
  // components to them.
  systems_.clear();
  systemIndex_.clear();
  SceneManager::Reset();
  // Cleared last, so callbacks run during the teardown can still reach the world through Get,
  // which dereferences this pointer unchecked.
  g_world = nullptr;
}

World& World::Get() { return *g_world; }
bool World::Exists() { return g_world != nullptr; }

void World::AddSystem(std::type_index key, std::unique_ptr<EngineSystem> sys) {
  systemIndex_[key] = sys.get();
  systems_.push_back(std::move(sys));
  // Systems with equal order keep the order they were added in. Sorting moves the owning pointers,
  // not the systems, so the raw pointers in systemIndex_ stay valid.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void World::ForEachSystem(void (EngineSystem::*fn)()) {
  // Index loop: a phase may create another system.
  for (size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*fn)();
}

// Advances two clocks: real time, and game time that is capped and then scaled. With a raw delta
// of 0.5 s, a maximumDeltaTime of 0.1 and a timeScale of 2, unscaled time grows by 0.5 and scaled
// time by 0.2. A clock that goes backwards counts as 0, and so does a negative timeScale. The
// totals are kept as doubles, because float sums would lose small deltas in a long session.
void World::TickClock() {
  double now = clock_->Now();
  double raw = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  float scale = std::max(0.f, Time::timeScale);
  double scaled = std::min(raw, double(Time::maximumDeltaTime)) * scale;
  scaledTime_ += scaled;
  unscaledTime_ += raw;
  Time::unscaledDeltaTime = float(raw);
  Time::deltaTime = float(scaled);
  Time::timeAsDouble = scaledTime_;
  Time::time = float(scaledTime_);
  Time::unscaledTimeAsDouble = unscaledTime_;
  Time::unscaledTime = float(unscaledTime_);
  Time::realtimeSinceStartup = float(unscaledTime_);
  ++Time::frameCount;
}

// The order matters to the phases. The frame count rises first, so routines that waited in the
// previous frame are due. A scene swap comes before RunStarts, so the new scene's components can
// start and update in the same frame. At timeScale 0 physics is skipped, while Update still runs
// with a deltaTime of 0. Destroys come last, so an object destroyed during Update still exists
// when the frame is drawn.
void World::Step() {
  TickClock();
  SceneManager::Tick();
  ApplyPendingScene();
  ForEachSystem(&EngineSystem::OnInput);
  if (Time::timeScale > 0) ForEachSystem(&EngineSystem::OnPhysicsStep);
  RunStarts();
  RunUpdates(false);
  ResumeRoutines(false);
  RunInvokes();
  ForEachSystem(&EngineSystem::OnTweens);
  RunUpdates(true);
  ForEachSystem(&EngineSystem::OnCameras);
  ForEachSystem(&EngineSystem::OnRender);
  inEndOfFramePhase = true;
  ResumeRoutines(true);
  inEndOfFramePhase = false;
  ForEachSystem(&EngineSystem::OnEndOfFrame);
  FlushDestroys();
}

void World::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    // dt only drives a virtual clock; with any other clock the frames use the time that really
    // passed.
    if (auto* v = virtualClock()) v->Advance(dt);
    Step();
  }
}

// The condition is tested before each frame and once after the last, so maxFrames of 0 still tests
// it once and 3 tests it up to four times.
bool World::RunUntil(const std::function<bool()>& done, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrames(1, dt);
  }
  return done();
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // Slots are empty between an object's destruction and the next CompactObjects.
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

GameObject* World::NewObject(const std::string& name, Scene* scene) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(name)));
  GameObject* go = objects_.back().get();
  // Looked up on the first call and kept for the process; this relies on the constructor having
  // registered the core types.
  static const TypeInfo* goType = TypeRegistry::Get().Find("GameObject");
  go->SetTypeInfo(goType);
  // With no scene the object is owned by objects_ but appears in no root list.
  if (scene) {
    go->scene_ = scene;
    scene->roots_.push_back(go);
  }
  return go;
}

// Transforms get a creation number but stay out of behaviours_, so the update passes never visit
// them. The sort is left to the next RunUpdates, so adding a component during a pass does not
// reorder the list under the loop.
void World::RegisterComponent(Component* c) {
  c->creationOrder_ = nextCreation_++;
  if (dynamic_cast<Transform*>(c)) return;
  behaviours_.push_back(Ref<Component>(c));
  behavioursDirty_ = true;
}

void World::QueueStart(Component* c) {
  // The two flags keep a component that is enabled repeatedly from being queued twice or started
  // again.
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(Ref<Component>(c));
}

// enabledCalled_ pairs OnEnable with OnDisable: CallDisable does nothing unless it is set. It
// changes before the callback, so toggling from inside OnEnable cannot run the callback twice in a
// row. A component that has not had Awake is turned away.
void World::CallEnable(Component* c) {
  if (c->enabledCalled_ || !c->enabled_ || !c->awoken_) return;
  c->enabledCalled_ = true;
  c->OnEnable();
  QueueStart(c);
}

void World::CallDisable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

// Two passes, so that every Awake in the group comes before the first OnEnable, and an OnEnable
// may use its siblings. A disabled component on an active object gets Awake too; CallEnable then
// leaves it alone. Weak references and the repeated checks in the second pass cover components
// that an earlier callback destroyed or deactivated.
void World::Awaken(const std::vector<Component*>& comps) {
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->awoken_ || c->destroyPending() || !c->gameObject()->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
  }
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->destroyPending() || !c->gameObject()->activeInHierarchy()) continue;
    CallEnable(c);
  }
}

void World::ActivateComponent(Component* c) { Awaken({c}); }

// Lists parents before their children. The root goes in without a check, even when inactive, and
// OnActiveChanged relies on that for an object just switched off. With stopAtInactive an inactive
// child hides its whole branch.
void World::CollectSubtree(GameObject* root, bool stopAtInactive, std::vector<GameObject*>& out) const {
  out.push_back(root);
  for (GameObject* child : root->Children()) {
    if (stopAtInactive && !child->activeSelf()) continue;
    CollectSubtree(child, stopAtInactive, out);
  }
}

std::vector<Component*> World::SortedForLifecycle(const std::vector<GameObject*>& roots) const {
  std::vector<GameObject*> objs;
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) CollectSubtree(r, true, objs);
  std::vector<Component*> comps;
  for (GameObject* g : objs)
    for (auto& c : g->components()) comps.push_back(c.get());
  // Ties keep the hierarchy order: components with orders 0, -100, 0 run as second, first, third.
  std::stable_sort(comps.begin(), comps.end(),
                   [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); });
  return comps;
}

void World::ActivateCreated(const std::vector<GameObject*>& roots) { Awaken(SortedForLifecycle(roots)); }

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  if (lifecycleSuppressed()) return;
  if (nowActive) {
    Awaken(SortedForLifecycle({obj}));
    return;
  }
  // Branches below that were already inactive are left out. Deactivating an object also stops its
  // routines, whereas OnEnabledChanged leaves them running when just the component is disabled.
  std::vector<GameObject*> objs;
  CollectSubtree(obj, true, objs);
  for (GameObject* g : objs)
    for (auto& c : g->components()) {
      CallDisable(c.get());
      StopRoutinesOf(c.get());
    }
}

void World::OnEnabledChanged(Component* c, bool nowEnabled) {
  // Nothing happens while the object is inactive; its later activation goes through Awaken, which
  // reads the enabled flag then.
  if (lifecycleSuppressed() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return;
  if (nowEnabled) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    CallEnable(c);
  } else {
    CallDisable(c);
  }
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Component>> batch;
  // Swapped out, so a component queued by one of these Start calls waits for the next frame.
  batch.swap(startQueue_);
  std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    Component *x = a.get(), *y = b.get();
    // References that have died sort to the back; two dead ones compare as equal, as a strict
    // ordering requires.
    if (!x || !y) return x && !y;
    if (OrderOf(x) != OrderOf(y)) return OrderOf(x) < OrderOf(y);
    return x->creationOrder() < y->creationOrder();
  });
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // Starts later, when it is next enabled.
      c->startQueued_ = false;
      continue;
    }
    // Set before the call, so nothing inside Start can queue the component again.
    c->started_ = true;
    c->startQueued_ = false;
    c->Start();
  }
}

void World::RunUpdates(bool late) {
  if (behavioursDirty_) {
    // Dead references must go before the sort, whose comparison dereferences both sides.
    std::erase_if(behaviours_, [](const Ref<Component>& r) { return !r; });
    std::stable_sort(behaviours_.begin(), behaviours_.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      Component *x = a.get(), *y = b.get();
      if (OrderOf(x) != OrderOf(y)) return OrderOf(x) < OrderOf(y);
      return x->creationOrder() < y->creationOrder();
    });
    behavioursDirty_ = false;
  }
  // The count is fixed here, so components added during the pass first take part in a later one.
  // Indexing stays valid when the vector grows.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i].get();
    // The started_ test holds back Update until Start has run; a component enabled during this
    // pass therefore updates from the next frame on.
    if (!c || !c->started_ || c->destroyPending() || !c->isActiveAndEnabled()) continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
}

// --- routines ------------------------------------------------------------

Coroutine World::StartRoutine(Component* owner, Routine r) {
  // The routine runs up to its first suspension before this returns, so the returned id may belong
  // to one that has already finished; stopping it then does nothing.
  if (!r.valid()) return {};
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                      (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
                      "' is inactive");
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->owner = owner;
  e->top = r.Release();
  // Entries are held by pointer, so raw stays valid if the first stretch starts other routines and
  // routines_ reallocates.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  uint64_t id = raw->id;
  ResumeEntry(*raw, raw->top);
  return Coroutine{id};
}

// Resumes h and, when it finishes, carries on with the routine that awaited it, in the same call.
// If A awaits B and B ends, B is destroyed, A's child link is cleared and A resumes at once,
// without losing a frame. The loop ends when a routine suspends, the outermost one finishes or a
// stop was requested.
void World::ResumeEntry(RoutineEntry& e, Routine::Handle h) {
  e.running = true;
  for (;;) {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    if (e.stopped) break;
    if (!h.done()) break;
    // Read before h.destroy(), which frees the promise holding it.
    Routine::Handle parent = h.promise().parent;
    if (!parent) break;
    h.destroy();
    // Without this, DestroyChain would follow the link into the freed frame.
    parent.promise().child = {};
    h = parent;
  }
  e.running = false;
  if (e.stopped || e.top.done()) EndRoutine(e);
}

// Frees the frames but only marks the entry, because callers may be looping over routines_;
// ResumeRoutines erases dead entries after its loop.
void World::EndRoutine(RoutineEntry& e) {
  DestroyChain(e.top);
  e.top = {};
  e.dead = true;
}

// A routine stopped from inside itself ends when it next suspends.
void World::StopEntry(RoutineEntry& e) {
  e.stopped = true;
  if (!e.running) EndRoutine(e);
}

void World::DestroyChain(Routine::Handle top) {
  // The links live inside the frames, so they are gathered first. Frames are then destroyed from
  // the innermost out, so an awaited routine goes before the one awaiting it.
  std::vector<Routine::Handle> chain;
  for (Routine::Handle h = top; h; h = h.promise().child) chain.push_back(h);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

bool World::ReadyToResume(Routine::promise_type& p, bool endOfFrame) const {
  using K = Routine::WaitKind;
  // End-of-frame waits resume only in the end-of-frame pass. One made in this same frame qualifies
  // only if its until is 0; the others must date from an earlier frame.
  if (p.wait == K::EndOfFrame) return endOfFrame && (p.frame < Time::frameCount || p.until == 0);
  if (endOfFrame) return false;
  // A wait made in this frame never ends in it, however short it is.
  if (p.frame >= Time::frameCount) return false;
  switch (p.wait) {
    case K::None:
    case K::NextFrame: return true;
    // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 in
    // doubles, and a one-second wait should still end on the tenth.
    case K::Scaled: return scaledTime_ + 1e-9 >= p.until;
    case K::Realtime: return unscaledTime_ + 1e-9 >= p.until;
    case K::Until: return p.predicate && p.predicate();
    default: return false;
  }
}

void World::ResumeRoutines(bool endOfFrame) {
  // Routines started during the pass have already run their first stretch, so they are left for
  // the next one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead) continue;
    // An owner on its way out (destroyed this frame) never resumes either.
    Component* owner = e.owner.get();
    if (e.stopped || !owner || owner->destroyPending() || owner->gameObject()->destroyPending()) {
      EndRoutine(e);
      continue;
    }
    // The innermost awaited routine is the one that is suspended on a wait; the outer ones just
    // wait for it.
    Routine::Handle h = e.top;
    while (h.promise().child) h = h.promise().child;
    if (!ReadyToResume(h.promise(), endOfFrame)) continue;
    ResumeEntry(e, h);
  }
  std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void World::StopRoutine(Coroutine c) {
  for (auto& e : routines_)
    if (e->id == c.id && !e->dead) StopEntry(*e);
}

void World::StopRoutinesOf(Component* owner) {
  for (auto& e : routines_)
    if (!e->dead && e->owner.get() == owner) StopEntry(*e);
}

int World::runningRoutineCount() const {
  int n = 0;
  // A routine stopped from inside itself is no longer counted, although its frame lives until it
  // suspends.
  for (auto& e : routines_)
    if (!e->dead && !e->stopped) ++n;
  return n;
}

// --- delayed calls --------------------------------------------------------

void World::AddInvoke(Component* owner, const std::string& op, float delay, float repeat) {
  const TypeInfo* t = owner->typeInfo();
  // Only a registered operation without an argument can be scheduled. The due time is in scaled
  // time, so delayed calls stand still at timeScale 0; a negative delay counts as 0.
  const OpInfo* info = t ? t->FindOp(op) : nullptr;
  if (!info || info->arg != ArgKind::None) {
    Debug::LogWarning("Trying to Invoke method: " + (t ? t->name : std::string("?")) + "." + op +
                      " couldn't be called.");
    return;
  }
  invokes_.push_back({Ref<Component>(owner), op, scaledTime_ + std::max(0.f, delay), repeat});
}

void World::CancelInvokes(Component* owner, const std::string* op) {
  // A null op cancels everything the owner has scheduled.
  std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.owner.get() == owner && (!op || e.op == *op); });
}

bool World::HasInvoke(const Component* owner, const std::string& op) const {
  for (auto& e : invokes_)
    if (e.owner.get() == owner && e.op == op) return true;
  return false;
}

void World::RunInvokes() {
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.owner; });
  // Calls may add or cancel invokes: take the due ones out first.
  std::vector<InvokeEntry> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->due <= scaledTime_ + 1e-9) {
      due.push_back(*it);
      if (it->repeat > 0) {
        // Counted from the planned time, not from now, so a repeat does not drift. Due at 1.0 with
        // a repeat of 0.1, a frame at 1.35 makes one call and sets 1.1; later frames catch up one
        // call each.
        it->due += it->repeat;
        ++it;
      } else {
        it = invokes_.erase(it);
      }
    } else {
      ++it;
    }
  }
  // Resolved again here, because an earlier call in this batch may have destroyed the owner.
  for (auto& e : due)
    if (Component* c = e.owner.get()) CallOp(c, e.op, {});
}

// --- destruction ----------------------------------------------------------

void World::QueueDestroy(Object* obj, float delay) {
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogWarning("Destroying the transform of " + t->name() + " is not allowed; destroy the object instead");
    return;
  }
  // A delayed destroy sets no pending flag, so the object behaves normally until its time comes
  // and can still be destroyed sooner.
  if (delay > 0) {
    delayedDestroys_.push_back({obj->handle(), scaledTime_ + delay});
    return;
  }
  if (obj->destroyPending_) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> sub;
    // The whole subtree is marked, inactive children included, so none of it updates for the rest
    // of the frame. Just the root is queued, since DestroyObjectTree gathers the children itself.
    CollectSubtree(go, false, sub);
    for (GameObject* g : sub) g->destroyPending_ = true;
  } else {
    obj->destroyPending_ = true;
  }
  destroyQueue_.push_back(obj->handle());
}

void World::FlushDestroys() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->due <= scaledTime_ + 1e-9) {
      // Expired delays join the queue first, so they are handled in this same pass. A target that
      // is already gone is dropped.
      if (Object* o = Object::Resolve(it->target)) QueueDestroy(o, 0);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  bool any = false;
  // OnDestroy callbacks can queue more destroys, so this repeats until a round adds none.
  while (!destroyQueue_.empty()) {
    std::vector<Handle> batch;
    batch.swap(destroyQueue_);
    for (Handle h : batch) {
      Object* o = Object::Resolve(h);
      // Already freed, for instance as a child of an object earlier in the queue.
      if (!o) continue;
      any = true;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyObjectTree(go, true);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponent(c, true);
      else
        delete o;  // assets are shared pointers and never queued; stray objects are ours
    }
  }
  if (any) CompactObjects();
}

void World::DestroyComponent(Component* c, bool callbacks) {
  GameObject* go = c->gameObject();
  if (callbacks) {
    CallDisable(c);
    // A component that never had Awake gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
  }
  StopRoutinesOf(c);
  // Systems are told while the component still exists, so they can drop what they hold for it.
  for (auto& s : systems_) s->OnComponentDestroyed(c);
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

// Works in stages over the whole subtree: OnDisable on each component, then OnDestroy, then
// routines and systems, then unlinking and freeing. No OnDestroy therefore runs before its
// siblings have been disabled.
void World::DestroyObjectTree(GameObject* root, bool callbacks) {
  std::vector<GameObject*> sub;
  CollectSubtree(root, false, sub);
  std::vector<Ref<GameObject>> refs(sub.begin(), sub.end());
  if (callbacks) {
    for (auto& r : refs)
      if (GameObject* g = r.get())
        for (auto& c : g->components()) CallDisable(c.get());
    for (auto& r : refs)
      if (GameObject* g = r.get())
        for (size_t i = 0; i < g->components().size(); ++i) {
          Component* c = g->components()[i].get();
          if (c->awoken_) {
            // Cleared before the call, so a destroy triggered from inside OnDestroy does not call
            // it a second time.
            c->awoken_ = false;
            c->OnDestroy();
          }
        }
  }
  if (!Object::Resolve(root->handle())) return;
  for (GameObject* g : sub)
    for (auto& c : g->components()) {
      StopRoutinesOf(c.get());
      for (auto& s : systems_) s->OnComponentDestroyed(c.get());
    }
  // Unlink from the hierarchy and the scene.
  Transform* t = root->transform();
  // A parented object is not in its scene's root list, so it has just one of the two links to
  // remove.
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else if (root->scene_) {
    std::erase(root->scene_->roots_, root);
  }
  // The set lets one walk over objects_ find the whole subtree. Slots are emptied, not erased,
  // which keeps the walk valid.
  std::unordered_set<GameObject*> dead(sub.begin(), sub.end());
  for (auto& o : objects_)
    if (o && dead.count(o.get())) {
      o->transform_->children_.clear();
      o->transform_->parent_ = nullptr;
      o.reset();
    }
}

// Destroyed objects leave empty slots behind; drop them once per pass.
void World::CompactObjects() {
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
}

// Destroys at once, without waiting for the end of the frame. A transform is ignored, as is an
// object that is neither a game object nor a component.
void World::DestroyNow(Object* obj) {
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObjectTree(go, true);
    CompactObjects();
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) return;
    DestroyComponent(c, true);
  }
}

void World::MoveToScene(GameObject* root, Scene* scene) {
  // Root lists hold parentless objects, so a child is left where it is.
  if (root->Parent()) return;
  if (root->scene_) std::erase(root->scene_->roots_, root);
  root->scene_ = scene;
  scene->roots_.push_back(root);
}

// --- scenes ---------------------------------------------------------------

void World::BeginSceneSwap(Scene newScene, std::function<bool(Scene&)> build) {
  // Stored only; the next Step applies it. A second request before then replaces the first.
  pendingScene_ = std::make_unique<PendingScene>(PendingScene{std::move(newScene), std::move(build)});
}

void World::ApplyPendingScene() {
  if (!pendingScene_) return;
  // Taken out before any callback runs, so a swap requested during this one is kept for the next
  // frame.
  auto pending = std::move(pendingScene_);
  auto roots = active_->roots_;
  for (GameObject* r : roots)
    if (Object::Resolve(r->handle())) DestroyObjectTree(r, true);
  CompactObjects();
  active_->roots_.clear();
  // The Scene object is reused and refilled, so pointers to the active scene stay valid across
  // swaps. Persistent objects are not touched.
  active_->name = pending->scene.name;
  active_->path = pending->scene.path;
  active_->buildIndex = pending->scene.buildIndex;
  active_->isLoaded = true;
  if (pending->build) pending->build(*active_);
}

void World::SendApplicationPause(bool paused) {
  for (GameObject* g : AllObjects())
    for (auto& c : g->GetComponents<Component>())
      if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::SendApplicationFocus(bool focused) {
  for (GameObject* g : AllObjects())
    for (auto& c : g->GetComponents<Component>())
      if (c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
}

void World::SendApplicationQuit() {
  // Unlike pause and focus, quit also reaches disabled components and inactive objects.
  for (GameObject* g : AllObjects())
    for (auto& c : g->GetComponents<Component>()) c->OnApplicationQuit();
}

}  // namespace engine
