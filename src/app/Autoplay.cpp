#include "app/Autoplay.h"

#include <sstream>

#include "flow/LevelManager.h"
#include "flow/LevelRefrence.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/spline/TrackFollower.h"
#include "services/FirebaseManager.h"
#include "services/GameEventsManager.h"
#include "tram/TramPlayerManager.h"

namespace app {
using Vantoro::BroadcastSystem::Action;
using Vantoro::BroadcastSystem::GameEventsManager;

Autoplay::Autoplay(const AppOptions& options) : options_(options) {
  Vantoro::Firebase::FirebaseManager::SetEventObserver([this](const std::string& name) { ++analytics_[name]; });
}

Autoplay::~Autoplay() {
  Vantoro::Firebase::FirebaseManager::SetEventObserver(nullptr);
  if (auto* events = GameEventsManager::gameEventsCollection())
    for (auto& e : *events) e->Unsubscribe(Action(this, e->name, nullptr));
}

int Autoplay::frameBudget() const {
  return int(150.0 / options_.fixedStep) * std::max(1, options_.autoplayLevels);
}

void Autoplay::Subscribe() {
  GameEventsManager::PopulateEvents();
  if (auto* events = GameEventsManager::gameEventsCollection())
    for (auto& e : *events) {
      std::string name = e->name;
      e->Subscribe(Action(this, name, [this, name] {
        ++broadcasts_[name];
        timeline_.push_back(name + " at " + std::to_string(engine::Time::time).substr(0, 5) + " s");
      }));
    }
  subscribed_ = true;
}

void Autoplay::Throttle(bool on) {
  if (on == holding_) return;
  holding_ = on;
  if (on)
    engine::InputFeed::PressKey(engine::KeyCode::Space);
  else
    engine::InputFeed::ReleaseKey(engine::KeyCode::Space);
}

void Autoplay::BeforeFrame() {
  if (finished_) return;
  if (!subscribed_) Subscribe();
  auto* mgr = TramPlayerManager::Instance.get();
  auto* levels = LevelManager::Instance.get();
  engine::GameObject* tram = mgr ? mgr->MainTramPlayer.get() : nullptr;
  engine::GameObject* level = levels ? levels->_currentLevel.get() : nullptr;
  if (!tram || !level) return;  // still loading
  auto* follower = tram->GetComponent<platform::spline::TrackFollower>();
  auto* ref = level->GetComponent<LevelRefrence>();
  if (!follower || !ref) return;
  levelName_ = level->name;
  if (follower->GetPercent() >= ref->EndTriggerValue) {
    // The tram reached the level's end.
    Throttle(false);
    ++levelsFinished_;
    finished_ = true;
    succeeded_ = true;
    return;
  }
  Throttle(true);
}

std::string Autoplay::Report(int framesRun) const {
  std::ostringstream out;
  out << "Autoplay report\n"
      << "  frames run: " << framesRun << " (" << engine::Time::unscaledTime << " s of game clock)\n"
      << "  scene: " << engine::SceneManager::GetActiveScene().name << "\n"
      << "  level: " << (levelName_.empty() ? "(none)" : levelName_) << "\n"
      << "  levels finished: " << levelsFinished_ << (succeeded_ ? "" : "  (did not reach the level's end)") << "\n"
      << "  broadcast events raised:\n";
  if (broadcasts_.empty()) out << "    (none)\n";
  for (auto& [name, n] : broadcasts_) out << "    " << name << " x" << n << "\n";
  out << "  in order:\n";
  for (auto& t : timeline_) out << "    " << t << "\n";
  out << "  analytics events logged:\n";
  if (analytics_.empty()) out << "    (none)\n";
  for (auto& [name, n] : analytics_) out << "    " << name << " x" << n << "\n";
  return out.str();
}

}  // namespace app
