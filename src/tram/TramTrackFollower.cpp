#include "tram/TramTrackFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventSystem.h"

bool TramTrackFollower::ThrottleHeld() {
  using engine::Input;
  using engine::KeyCode;
  // The keys and the pad drive whatever control was clicked last.
  if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::JoystickButton0))
    return true;
  // A finger lifting this frame (the end of a click) no longer drives.
  bool down = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    engine::TouchPhase phase = Input::GetTouch(i).phase;
    down = down || (phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled);
  }
  if (!down) return false;
  // A finger that landed on a button selects it and does not drive, also
  // when the button's own click has just hidden it (a panel's back control);
  // the next press on the level clears the selection and drives.
  engine::EventSystem* es = engine::EventSystem::current();
  return !(es && es->rawSelectedGameObject());
}

void TramTrackFollower::FollowStep(float dt) {
  float s = Speed();
  float top = std::fabs(followSpeed);
  if (!levelEnd && ThrottleHeld()) {
    tempSpeed = std::min(tempSpeed + acceleration * dt, top);
    Move(double(tempSpeed) * dt);
    if (!lookedUpGameManager_) {
      // The first drive of this tram starts the level.
      lookedUpGameManager_ = true;
      gameManager_ = engine::GameObject::Find("Game Manager");
      if (gameManager_) gameManager_->SendMessage("GameStarted");
    }
  } else {
    tempSpeed = std::max(tempSpeed - acceleration * dt, 0.f);
    Move(double(tempSpeed) * dt);
  }
  if (levelEnd) Move(double(s) * 1.4 * dt);
}

void TramTrackFollower::Reflect(engine::TypeBuilder<TramTrackFollower>& t) {
  t.field<&TramTrackFollower::acceleration>()
      .field<&TramTrackFollower::tempSpeed>()
      .field<&TramTrackFollower::levelEnd>();
}

TL_REGISTER_TYPE_WITH_BASE(TramTrackFollower, platform::spline::TrackFollower)
