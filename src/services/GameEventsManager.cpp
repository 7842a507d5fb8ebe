#include "services/GameEventsManager.h"

#include <cmath>
#include <optional>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"

namespace Vantoro::BroadcastSystem {
namespace {

struct State {
  std::optional<std::vector<std::shared_ptr<GameEvent>>> collection;
  std::vector<std::shared_ptr<CancellationSource>> tokens;
};
State& S() {
  static State s;
  return s;
}

void WarnMissing(const std::string& name) {
  engine::Debug::LogWarning("No GameEvent by the name of " + name + " exists");
}

// Exactly one event of this name, or null with the reason.
std::shared_ptr<GameEvent> Single(const std::string& name, std::string& why) {
  GameEventsManager::PopulateEvents();
  std::shared_ptr<GameEvent> found;
  int count = 0;
  for (auto& e : *S().collection)
    if (e->name == name) {
      found = e;
      ++count;
    }
  if (count == 1) return found;
  why = count == 0 ? "no event is named \"" + name + "\"" : "more than one event is named \"" + name + "\"";
  return nullptr;
}

// Delayed triggers wait on a routine of this process-wide object, so that
// their continuation runs on the main thread inside the frame loop.
class DelayedTriggerRunner : public engine::Component {
 public:
  static DelayedTriggerRunner* Get() {
    if (!engine::World::Exists()) return nullptr;
    for (GameObject* g : engine::World::Get().dontDestroyOnLoadScene().GetRootGameObjects())
      if (auto* r = g->GetComponent<DelayedTriggerRunner>()) return r;
    GameObject* g = GameObject::Create("GameEventsManager");
    engine::Object::DontDestroyOnLoad(g);
    return g->AddComponent<DelayedTriggerRunner>();
  }
  using GameObject = engine::GameObject;
};

engine::Routine WaitAndBroadcast(std::string name, std::any message, float delay, DelayType type,
                                 std::shared_ptr<CancellationSource> token) {
  // The frame's own copy of the token outlives every wait below, so the wait
  // conditions hold a plain pointer (GCC 12 mishandles shared_ptr copies
  // captured in temporaries of a co_await).
  CancellationSource* cancel = token.get();
  if (type == DelayType::Scaled && !(engine::Time::timeScale > 0)) {
    // Paused: the delay has no real-time length yet, so it starts when time runs again.
    engine::WaitUntil running([cancel] { return cancel->IsCancellationRequested() || engine::Time::timeScale > 0; });
    co_await running;
  }
  int ms = GameEventsManager::DelayMilliseconds(delay, type, engine::Time::timeScale);
  if (ms > 0 && !cancel->IsCancellationRequested()) {
    double until = engine::Time::unscaledTimeAsDouble + ms / 1000.0;
    engine::WaitUntil elapsed(
        [cancel, until] { return cancel->IsCancellationRequested() || engine::Time::unscaledTimeAsDouble + 1e-9 >= until; });
    co_await elapsed;
  }
  if (token->IsCancellationRequested()) co_return;
  std::string why;
  if (auto e = Single(name, why)) {
    e->Broadcast(message);
  } else {
    engine::Debug::LogError("Delayed event: " + why);
  }
  std::erase(S().tokens, token);
}

}  // namespace

// The subscribers and waiting triggers belong to the world that made them,
// and so does the list of events: the next world may read its content from
// another folder, whose event assets are not these. It is listed again from
// the resources (cached while the folder stays the same) on first use.
static void ForgetWorldState() {
  State& s = S();
  for (auto& t : s.tokens) t->Cancel();
  s.tokens.clear();
  if (!s.collection) return;
  for (auto& e : *s.collection) {
    e->onTrigger.clear();
    e->onBroadcast.clear();
  }
  s.collection.reset();
}

void GameEventsManager::PopulateEvents() {
  State& s = S();
  if (s.collection) return;
  s.collection = engine::Resources::LoadAll<GameEvent>(PATH);
  engine::ProcessState::ResetWhenWorldCloses(&ForgetWorldState);
}

const std::vector<std::shared_ptr<GameEvent>>* GameEventsManager::gameEventsCollection() {
  return S().collection ? &*S().collection : nullptr;
}

const std::vector<std::shared_ptr<CancellationSource>>& GameEventsManager::eventCancellationTokens() {
  return S().tokens;
}

bool GameEventsManager::CheckEventExists(const std::string& eventName) {
  if (!S().collection) return false;
  for (auto& e : *S().collection)
    if (e->name == eventName) return true;
  return false;
}

void GameEventsManager::TriggerEvent(const std::string& eventName, const std::any& message) {
  PopulateEvents();
  if (!CheckEventExists(eventName)) return WarnMissing(eventName);
  std::string why;
  auto e = Single(eventName, why);
  if (!e) return engine::Debug::LogError("Event trigger failed: " + why);
  e->Broadcast(message);
}

int GameEventsManager::DelayMilliseconds(float delay, DelayType delayType, float timeScale) {
  float divisor = delayType == DelayType::Unscaled ? 1.f : timeScale;
  float ms = delay * 1000.f / divisor;
  if (!std::isfinite(ms) || ms <= 0) return 0;
  if (ms > 2.0e9f) return 2000000000;
  return int(std::nearbyint(ms));  // halves to the even neighbour
}

void GameEventsManager::TriggerEventWithDelay(const std::string& eventName, const std::any& message, float delay,
                                              DelayType delayType,
                                              std::shared_ptr<CancellationSource> eventCancellationToken) {
  PopulateEvents();
  if (!CheckEventExists(eventName)) return WarnMissing(eventName);
  if (!eventCancellationToken) eventCancellationToken = std::make_shared<CancellationSource>();
  S().tokens.push_back(eventCancellationToken);
  bool paused = delayType == DelayType::Scaled && !(engine::Time::timeScale > 0);
  if (!paused && DelayMilliseconds(delay, delayType, engine::Time::timeScale) == 0) {
    std::string why;
    if (auto e = Single(eventName, why))
      e->Broadcast(message);
    else
      engine::Debug::LogError("Event trigger failed: " + why);
    std::erase(S().tokens, eventCancellationToken);
    return;
  }
  DelayedTriggerRunner* runner = DelayedTriggerRunner::Get();
  if (!runner) {
    engine::Debug::LogWarning("Delayed event " + eventName + " needs a running game; dropped");
    std::erase(S().tokens, eventCancellationToken);
    return;
  }
  runner->StartCoroutine(WaitAndBroadcast(eventName, message, delay, delayType, eventCancellationToken));
}

void GameEventsManager::CancelAllEvents() {
  for (auto& t : S().tokens) t->Cancel();
  S().tokens.clear();
}

bool GameEventsManager::TryGetGameEvent(const std::string& eventName, std::shared_ptr<GameEvent>& gameEvent) {
  PopulateEvents();
  gameEvent = nullptr;
  if (!CheckEventExists(eventName)) {
    WarnMissing(eventName);
    return false;
  }
  std::string why;
  gameEvent = Single(eventName, why);
  return gameEvent != nullptr;
}

namespace {
template <class C>
bool WithSingle(const std::string& name, const C& callback, bool subscribe) {
  GameEventsManager::PopulateEvents();
  std::string why;
  auto e = Single(name, why);
  if (!e) {
    engine::Debug::LogError(std::string(subscribe ? "Subscribe" : "Unsubscribe") + " failed: " + why);
    return false;
  }
  if (subscribe)
    e->Subscribe(callback);
  else
    e->Unsubscribe(callback);
  return true;
}
}  // namespace

bool GameEventsManager::Subscribe(const std::string& n, const ActionWithObject& c) { return WithSingle(n, c, true); }
bool GameEventsManager::Subscribe(const std::string& n, const Action& c) { return WithSingle(n, c, true); }
bool GameEventsManager::Unsubscribe(const std::string& n, const ActionWithObject& c) { return WithSingle(n, c, false); }
bool GameEventsManager::Unsubscribe(const std::string& n, const Action& c) { return WithSingle(n, c, false); }

}  // namespace Vantoro::BroadcastSystem
