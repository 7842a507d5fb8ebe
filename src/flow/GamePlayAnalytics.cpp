#include "flow/GamePlay.h"

#include "flow/GamePlayParts.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Time.h"
#include "services/ConnectionDetector.h"

// The game screen's analytics clicks.

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using namespace gameplay_parts;

// --- analytics and links ------------------------------------------------------------

void GamePlay::RVD_OnlineOffline_Events() {
  auto* net = Vantoro::Networking::ConnectionDetector::Main.get();
  if (!net || !net->Available()) {
    LogEvent("Game_RVD_Offline_Click");
    return;
  }
  LogEvent("Game_RVD_Online_Click");
  if (IsEventTimerDeactive) return;
  LogEvent("Game_RVD_Online_Unq_Click");
  StartEventTimer();
}

void GamePlay::StartEventTimer() {
  IsEventTimerDeactive = true;
  EventTimer = 0;
  if (eventTimer_) StopCoroutine(eventTimer_);
  eventTimer_ = StartCoroutine(EventTimerWindow());
}

engine::Routine GamePlay::EventTimerWindow() {
  while (EventTimer < EventTimerVal) {
    co_await engine::NextFrame{};
    EventTimer += engine::Time::deltaTime;
  }
  IsEventTimerDeactive = false;
}

void GamePlay::FireBaseEvent(const std::string& eventName) { LogEvent(eventName); }
