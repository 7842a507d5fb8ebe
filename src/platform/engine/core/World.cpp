#include "platform/engine/core/World.h"

#include <algorithm>

#include "platform/engine/core/CoreTypes.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/KindOf.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {
World* g_world = nullptr;
}  // namespace

World::World(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()),
      activeStore_(std::make_unique<Scene>()),
      active_(activeStore_.get()) {
  if (g_world) Debug::LogError("A second world was created while one exists");
  MakeLocals();
  WorldLocalSlot::ResetStandIns();
  g_world = this;
  WorldLocalSlot::Open(locals_.data(), locals_.size());
  RegisterCoreTypes();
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
  for (Scene* sc : {active_, &persistent_}) {
    auto roots = sc->GetRootGameObjects();
    destroyer_.DestroyRoots(roots);
  }
  routines_.EndAll();
  invokes_.Clear();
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
  systems_.clear();
  systemIndex_.clear();
  SceneManager::Reset();
  g_world = nullptr;
  WorldLocalSlot::Open(nullptr, 0);
  // After the world is gone, so that what a value's destructor reads of
  // another goes to the stand-in.
  locals_.clear();
  WorldLocalSlot::ResetStandIns();
  Time::Reset();
  ProcessState::WorldClosed();
}

World& World::Get() { return *g_world; }
bool World::Exists() { return g_world != nullptr; }
World* World::Current() { return g_world; }

void World::MakeLocals() {
  for (size_t i = locals_.size(); i < WorldLocalSlot::Count(); ++i)
    locals_.push_back(WorldLocalSlot::At(i).MakeValue());
  if (g_world == this) WorldLocalSlot::Open(locals_.data(), locals_.size());
}

void World::AddSystem(std::type_index key, std::unique_ptr<EngineSystem> sys) {
  systemIndex_[key] = sys.get();
  systems_.push_back(std::move(sys));
  // Stable, so systems with equal order run in the order they were created.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void World::ForEachSystem(void (EngineSystem::*fn)()) {
  // Index loop: a phase may create another system.
  for (size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*fn)();
}

void World::TickClock() {
  double now = clock_->Now();
  // A clock that steps backwards counts as no time passed.
  double raw = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  float scale = std::max(0.f, Time::timeScale);
  // The cap comes before the scale and affects scaled time alone: with a cap of 0.1, a 0.5 s hitch
  // at scale 2 adds 0.2 to scaled time and the full 0.5 to unscaled time.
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

void World::Step() {
  TickClock();
  SceneManager::Tick();
  // A pending scene swap is carried out here, before the system phases and component updates of
  // this frame.
  sceneSwap_.Apply(*active_, destroyer_);
  ForEachSystem(&EngineSystem::OnInput);
  if (Time::timeScale > 0) ForEachSystem(&EngineSystem::OnPhysicsStep);
  dispatch_.RunStarts();
  dispatch_.RunUpdates();
  routines_.ResumeFrame(scaledTime_, unscaledTime_);
  invokes_.Run(scaledTime_);
  ForEachSystem(&EngineSystem::OnTweens);
  dispatch_.RunLateUpdates();
  ForEachSystem(&EngineSystem::OnCameras);
  ForEachSystem(&EngineSystem::OnRender);
  inEndOfFramePhase = true;
  routines_.ResumeEndOfFrame();
  inEndOfFramePhase = false;
  ForEachSystem(&EngineSystem::OnEndOfFrame);
  // Last, so objects queued for destruction earlier in the frame remain through rendering and the
  // end-of-frame phase.
  destroyer_.Flush(scaledTime_);
}

void World::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    // With a real clock dt has no effect and the frames run back to back.
    if (auto* v = virtualClock()) v->Advance(dt);
    Step();
  }
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    // Tested before each frame and once more after the last, so a condition that already holds
    // runs no frame.
    if (done()) return true;
    RunFrames(1, dt);
  }
  return done();
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

GameObject* World::NewObject(const std::string& name, Scene* scene) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(name)));
  GameObject* go = objects_.back().get();
  // The slot index must match the object's place in objects_; CompactObjects rewrites it when
  // objects move.
  go->worldSlot_ = objects_.size() - 1;
  // Looked up once per process, which works because the constructor registers the core types
  // before an object can be made.
  static const TypeInfo* goType = TypeRegistry::Get().Find("GameObject");
  go->SetTypeInfo(goType);
  if (scene) {
    go->scene_ = scene;
    scene->roots_.push_back(go);
  }
  return go;
}

void World::RegisterComponent(Component* c) {
  c->creationOrder_ = nextCreation_++;
  if (IsKind<Transform>(c)) return;
  dispatch_.Register(c);
}

void World::ActivateComponent(Component* c) { dispatch_.Awaken({c}); }

void World::ActivateCreated(const std::vector<GameObject*>& roots) { dispatch_.ActivateCreated(roots); }

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  if (lifecycleSuppressed()) return;
  dispatch_.OnActiveChanged(obj, nowActive);
}

void World::OnEnabledChanged(Component* c, bool nowEnabled) {
  if (lifecycleSuppressed()) return;
  dispatch_.OnEnabledChanged(c, nowEnabled);
}

Coroutine World::StartRoutine(Component* owner, Routine r) {
  // An empty routine is dropped quietly, while an inactive owner is refused with a warning; both
  // return an empty Coroutine.
  if (!r.valid()) return {};
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                      (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
                      "' is inactive");
    return {};
  }
  return routines_.Start(owner, std::move(r));
}

void World::AddInvoke(Component* owner, const std::string& op, float delay, float repeat) {
  // Stored as an absolute scaled time: at 10 s a delay of 2.5 falls due at 12.5, and a time scale
  // of 0 holds it back. A negative delay counts as 0.
  invokes_.Add(owner, op, scaledTime_ + std::max(0.f, delay), repeat);
}

void World::QueueDestroy(Object* obj, float delay) { destroyer_.Queue(obj, delay, scaledTime_); }

void World::DestroyNow(Object* obj) { destroyer_.DestroyNow(obj); }

// Destroyed objects leave empty slots behind; drop them once per batch.
void World::CompactObjects() {
  if (!objectsHaveHoles_) return;
  objectsHaveHoles_ = false;
  // w trails r as the next free slot: A, empty, C becomes A, C, and C's slot index goes from 2 to
  // 1. Creation order is kept.
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    if (w != r) objects_[w] = std::move(objects_[r]);
    objects_[w]->worldSlot_ = w;
    ++w;
  }
  objects_.resize(w);
}

void World::MoveToScene(GameObject* root, Scene* scene) {
  // Children are left alone, since a scene lists roots and a child belongs to its parent's list.
  if (root->Parent()) return;
  if (root->scene_) std::erase(root->scene_->roots_, root);
  root->scene_ = scene;
  scene->roots_.push_back(root);
}

void World::BeginSceneSwap(Scene newScene, std::function<bool(Scene&)> build) {
  sceneSwap_.Begin(std::move(newScene), std::move(build));
}

void World::SendApplicationPause(bool paused) {
  // AllObjects returns a separate list, so a callback that creates objects doesn't disturb this
  // loop.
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
  // Unlike pause and focus, quit reaches inactive and disabled components too.
  for (GameObject* g : AllObjects())
    for (auto& c : g->GetComponents<Component>()) c->OnApplicationQuit();
}

}  // namespace engine
