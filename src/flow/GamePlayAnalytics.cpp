/*
 * Forwards GamePlay's public analytics operations: two hand this object to free helpers, while
 * event names passed in from outside and those the rewarded-click helper produces all go out
 * through LogEvent.
 */
#include "flow/GamePlay.h"

#include "flow/GamePlayParts.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"

// The game screen's analytics clicks.

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using namespace gameplay_parts;

// --- analytics and links ------------------------------------------------------------

void GamePlay::RVD_OnlineOffline_Events() {
  LogRewardedClick(*this, [this](const std::string& name) { LogEvent(name); });
}

void GamePlay::StartEventTimer() { OpenWindow(*this); }

void GamePlay::FireBaseEvent(const std::string& eventName) { LogEvent(eventName); }
