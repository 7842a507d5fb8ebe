#include "app/Autoplay.h"
#include "flow/TryTramManager.h"

#include <algorithm>
#include <cmath>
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
#include "tram/TramTrackFollower.h"
#include "world/AICarSpwaner.h"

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
  // The try-tram offer halts play until the player answers it: decline.
  if (auto* offer = TryTramManager::instance.get();
      offer && offer->_popUpTramPanel && offer->_popUpTramPanel->activeInHierarchy()) {
    offer->Later();
    return;
  }
  if (broadcasts_.count("OnLevelFail")) {
    // Crashed: this run is over and lost.
    Throttle(false);
    finished_ = true;
    return;
  }
  if (broadcasts_.count("OnLevelComplete") || follower->GetPercent() >= ref->EndTriggerValue) {
    // The tram reached the level's end.
    Throttle(false);
    ++levelsFinished_;
    finished_ = true;
    succeeded_ = true;
    return;
  }
  Throttle(TrackAheadIsClear(*follower));
}

namespace {

// Where the tram's middle will be `seconds` from now, from `distance` at
// `speed`, holding the throttle (`drive`) or coasting, as the drive rule moves it.
double Ahead(double distance, float speed, float top, float accel, bool drive, float seconds) {
  float v = drive ? std::min(top, speed + accel * seconds) : std::max(0.f, speed - accel * seconds);
  float avg = (speed + v) / 2;
  if (drive && speed + accel * seconds > top) {
    float tUp = (top - speed) / accel;
    return distance + (speed + top) / 2 * tUp + top * (seconds - tUp);
  }
  if (!drive && speed - accel * seconds < 0) return distance + speed * speed / (2 * accel);
  return distance + avg * seconds;
}

}  // namespace

// Drives on unless traffic would meet the tram's body on the track in the
// next few seconds; then coasts if that keeps it clear, and otherwise takes
// whichever choice meets the traffic later.
bool Autoplay::TrackAheadIsClear(const platform::spline::TrackFollower& follower) const {
  auto* drive = dynamic_cast<const TramTrackFollower*>(&follower);
  const platform::spline::TrackSpline* spline = follower.spline.get();
  if (!drive || !spline || !follower.follow) return true;
  const double length = spline->length();
  const double here = follower.GetDistance();
  const float top = std::fabs(follower.followSpeed), accel = std::max(0.1f, drive->acceleration);
  constexpr float kHalfLength = 9.f, kReach = 2.6f, kHorizon = 4.f, kStep = 0.2f;
  auto firstMeeting = [&](bool drive_on) {
    for (float t = 0; t <= kHorizon; t += kStep) {
      double mid = Ahead(here, drive->tempSpeed, top, accel, drive_on, t);
      for (double d = mid - kHalfLength; d <= mid + kHalfLength + 1e-6; d += 2.0) {
        if (d < 0 || d > length) continue;
        if (AICarSpwaner::IsTrafficComing(spline->GetPoint(d / length), kReach, t, t)) return t;
      }
    }
    return kHorizon + 1;
  };
  float go = firstMeeting(true);
  if (go > kHorizon) return true;
  float coast = firstMeeting(false);
  return coast <= kHorizon && go >= coast;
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
