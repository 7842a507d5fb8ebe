/*
 * Turns player actions into calls on the engine's input feed, the focus path and the network
 * override. Two pieces of state outlive a call, the held throttle and the overridden network, and
 * the destructor undoes both. Network changes are also noted in the active recording, if there is
 * one.
 */
#include "app/PlayerInput.h"

#include "app/AppFocus.h"
#include "app/InputRecording.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/BackButton.h"
#include "platform/engine/ui/UiControlQuery.h"

namespace app {

using engine::InputFeed;
using engine::KeyCode;

PlayerInput::~PlayerInput() {
  ReleaseThrottle();
  // A script that cut the network must not leave the machine offline for
  // whatever runs next in this process.
  if (networkOverridden_) UseSystemNetwork();
}

engine::Vector2 PlayerInput::ScreenPoint(float fromLeft, float fromTop) {
  // Fractions count down from the top while the engine's Y goes up, hence the flip: on a 1280 by
  // 720 screen, (0.25, 0.1) becomes (320, 648).
  return {fromLeft * float(engine::Screen::width()), (1.f - fromTop) * float(engine::Screen::height())};
}

void PlayerInput::HoldThrottle(bool touch, engine::Vector2 at) {
  // An earlier hold is ended first; otherwise switching from finger to Space would leave the
  // finger down with nothing remembering it.
  if (holdingThrottle()) ReleaseThrottle();
  if (touch) {
    InputFeed::BeginTouch(kThrottleFinger, at);
    held_ = Held::Finger;
    heldAt_ = at;
  } else {
    InputFeed::PressKey(KeyCode::Space);
    held_ = Held::Space;
  }
}

// Does nothing when nothing is held, so it can be called at any time. The finger is lifted at the
// point where it went down.
void PlayerInput::ReleaseThrottle() {
  if (held_ == Held::Finger) InputFeed::EndTouch(kThrottleFinger, heldAt_);
  if (held_ == Held::Space) InputFeed::ReleaseKey(KeyCode::Space);
  held_ = Held::Nothing;
}

void PlayerInput::Tap(engine::Vector2 at) {
  InputFeed::BeginTouch(kTapFinger, at);
  InputFeed::EndTouch(kTapFinger, at);
}

void PlayerInput::Click(engine::Vector2 at) {
  InputFeed::MovePointer(at);
  InputFeed::PressPointer(at, 0);
  InputFeed::ReleasePointer(0);
}

std::string PlayerInput::Press(engine::GameObject* control) {
  engine::UiControlQuery::Aim aim = engine::UiControlQuery::AimAt(control);
  if (!aim.ok) return aim.reason;
  Click(aim.point);
  return "";
}

void PlayerInput::TapKey(KeyCode key) {
  // With Space already held, the release of a tap would let the throttle go while `held_` still
  // said Space, so the tap is dropped.
  if (key == KeyCode::Space) {
    // Space is the throttle: a tap drives for one frame.
    if (held_ == Held::Space) return;
  }
  if (key == KeyCode::Escape) engine::BackButton::PressTopMost();
  if (key == KeyCode::F11) engine::Screen::SetFullScreen(!engine::Screen::fullScreen());
  InputFeed::PressKey(key);
  InputFeed::ReleaseKey(key);
}

void PlayerInput::SetFocus(bool focused) { SendAppFocus(focused); }

void PlayerInput::SetNetwork(bool reachable) {
  platform::device::Reachability::SetOverride(reachable
                                                  ? platform::device::NetworkReachability::ReachableViaLocalAreaNetwork
                                                  : platform::device::NetworkReachability::NotReachable);
  // Remembered so that the destructor knows there is an override to lift.
  networkOverridden_ = true;
  if (InputRecording* r = InputRecording::active()) r->NoteNetwork(reachable ? "on" : "off");
}

void PlayerInput::UseSystemNetwork() {
  // An empty value lifts the override instead of setting another state.
  platform::device::Reachability::SetOverride(std::nullopt);
  networkOverridden_ = false;
  if (InputRecording* r = InputRecording::active()) r->NoteNetwork("system");
}

}  // namespace app
