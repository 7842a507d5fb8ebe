/*
 * Plays an input script against the running game, one call of BeforeFrame per frame. Each call
 * runs steps in order until one has to wait, fails, or feeds input that needs frames to take
 * effect. Run dispatches a step to the player input, the input feed or a wait check, and waits are
 * judged against the marks taken when the step began. Recorded broadcasts and analytics tell
 * whether an awaited event came, and pressed controls are noted in the recorder. The first failure
 * stores a message and ends the script.
 */
#include "app/ScriptPlayer.h"

#include <cmath>
#include <sstream>

#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/BackButton.h"
#include "platform/engine/ui/UiControlQuery.h"
#include "platform/engine/ui/UiSystem.h"
#include "services/GameEventsManager.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Stream output drops trailing zeros, so messages read "2.5" or "10" where std::to_string would
// give "2.500000". It is also used for frame counts.
std::string Seconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, PlayerInput& input, RunRecorder& recorder)
    : script_(std::move(script)), input_(input), recorder_(recorder) {
  // Reads the member because the parameter has been moved from. An empty script is finished before
  // the first frame.
  finished_ = script_.steps.empty();
}

// Gives 0 once all steps are done; after a failure it is still the line of the failed step,
// because next_ does not advance.
int ScriptPlayer::currentLine() const { return next_ < script_.steps.size() ? script_.steps[next_].line : 0; }

void ScriptPlayer::BeforeFrame() {
  if (finished_) return;
  // A tap fed before frame N sets the gap to 1. The next call only counts it down, and the call
  // before frame N+2 runs the following step.
  if (gapFrames_ > 0) {
    --gapFrames_;
    return;
  }
  // Steps that finish at once share a frame, so a hold, a focus change and a wait that is already
  // met can all pass in one call.
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_];
    const bool first = !started_;
    // The marks are taken once per step and not on each retry; otherwise a wait would restart
    // every frame and never end or time out.
    if (first) {
      started_ = true;
      startGameTime_ = engine::Time::timeAsDouble;
      startRealTime_ = engine::Time::unscaledTimeAsDouble;
      startFrame_ = engine::Time::frameCount;
      // Waits for events look only at entries from this index on, so an event from before the step
      // does not satisfy it. The index belongs to the list that the step's kind will search.
      startEvents_ = step.kind == Kind::WaitAnalytics ? recorder_.analyticsCount() : recorder_.broadcasts().size();
    }
    Result r = Run(step);
    if (r == Result::Waiting) return;
    if (r == Result::Failed) {
      finished_ = true;
      return;
    }
    // Clearing started_ makes the next step take its own marks, even when it runs in the same
    // call.
    ++next_;
    started_ = false;
    // An action fed this frame is taken at the next one; one that presses and
    // releases needs the frame after that too, before anything else is looked at.
    if (gapFrames_ > 0) return;
  }
  finished_ = true;
}

// Builds a message such as "run.txt:12: ..." from the script's file and the step's line. Returning
// Failed lets callers report and stop in one statement.
ScriptPlayer::Result ScriptPlayer::Fail(const ScriptStep& step, const std::string& message) {
  failure_ = script_.file + ":" + std::to_string(step.line) + ": " + message;
  return Result::Failed;
}

ScriptPlayer::Result ScriptPlayer::Wait(const ScriptStep& step, bool ended, const std::string& what) {
  // Success is checked before the limit, so a condition met on the very frame of the timeout still
  // counts.
  if (ended) return Result::Done;
  // A timeout of zero or less means waiting without limit.
  if (step.timeout <= 0) return Result::Waiting;
  // A limit of 60 frames begun at frame 100 expires at frame 160. Time limits use unscaled time,
  // so they run out even when the game is paused. The small tolerance absorbs rounding in summed
  // frame times.
  const bool late = step.timeoutInFrames ? engine::Time::frameCount - startFrame_ >= step.timeout
                                         : engine::Time::unscaledTimeAsDouble - startRealTime_ >= step.timeout - 1e-9;
  if (!late) return Result::Waiting;
  const std::string limit =
      step.timeoutInFrames ? Seconds(step.timeout) + " frames" : Seconds(step.timeout) + " s of real time";
  return Fail(step, "timed out after " + limit + " waiting for " + what);
}

ScriptPlayer::Result ScriptPlayer::PressControl(const ScriptStep& step) {
  engine::GameObject* control = nullptr;
  std::string name;
  if (step.kind == Kind::Press) {
    // The named object need not be the control itself: a label inside a button leads to the
    // button, and the resolved control's path is what gets reported and noted.
    engine::GameObject* target = engine::UiControlQuery::FindObject(step.text);
    if (!target) return Fail(step, "press " + Quote(step.text) + ": there is no object of that path or name");
    control = engine::UiControlQuery::ControlOf(target);
    if (!control)
      return Fail(step,
                  "press " + Quote(step.text) + ": it is not a control (nothing on it or above it takes a press)");
    name = control->Path();
  } else {
    auto found = engine::UiControlQuery::FindByLabel(step.text);
    if (found.empty()) return Fail(step, "press label " + Quote(step.text) + ": no visible control shows that label");
    // Several may read the same; the first one a finger can reach is pressed.
    control = found.front();
    // If none of them can be reached, the first match is kept and Press below supplies the reason
    // for the failure.
    for (engine::GameObject* c : found)
      if (engine::UiControlQuery::AimAt(c).ok) {
        control = c;
        break;
      }
    name = control->Path();
  }
  // Press returns an empty string on success and otherwise the reason. The note comes after this
  // check, so a refused press is never named as the cause of a coin change.
  if (std::string why = input_.Press(control); !why.empty())
    return Fail(step, "cannot press " + Quote(name) + ": it " + why);
  recorder_.NotePress(name);
  gapFrames_ = 1;
  return Result::Done;
}

void ScriptPlayer::FeedRecorded(const ScriptStep& step) {
  using Feed = ScriptStep::FeedKind;
  using engine::InputSystem;
  // Recorded positions are fractions of the screen, with y counted from the opposite edge. On a
  // 1920x1080 screen, 0.25 and 0.25 become pixel 480, 810, so a recording can be played at another
  // size.
  InputSystem::Event e{};
  // In double, so the pixel comes back exactly as it was recorded.
  e.position = {float(step.exactX * engine::Screen::width()), float((1.0 - step.exactY) * engine::Screen::height())};
  e.fingerId = step.finger;
  e.key = step.key;
  switch (step.feed) {
    case Feed::KeyDown:
      e.kind = InputSystem::EventKind::KeyDown;
      // What the window does with these keys as they go down: Esc (or a
      // controller's B) presses the back control on top, F11 switches full screen.
      if (step.key == engine::KeyCode::Escape || step.key == engine::KeyCode::JoystickButton1)
        engine::BackButton::PressTopMost();
      // The switch toggles the current state, so playback gives the recorded mode only if it
      // starts from the same one.
      if (step.key == engine::KeyCode::F11) engine::Screen::SetFullScreen(!engine::Screen::fullScreen());
      break;
    case Feed::KeyUp: e.kind = InputSystem::EventKind::KeyUp; break;
    case Feed::PointerMove: e.kind = InputSystem::EventKind::PointerMove; break;
    case Feed::TouchBegin: e.kind = InputSystem::EventKind::TouchBegin; break;
    case Feed::TouchMove: e.kind = InputSystem::EventKind::TouchMove; break;
    case Feed::TouchEnd: e.kind = InputSystem::EventKind::TouchEnd; break;
    case Feed::TouchCancel: e.kind = InputSystem::EventKind::TouchCancel; break;
    case Feed::Axis:
      // An axis event carries a name and a value.
      e.kind = InputSystem::EventKind::Axis;
      e.axis = step.text;
      e.value = float(step.amount);
      break;
  }
  engine::InputFeed::Feed(std::move(e));
}

ScriptPlayer::Result ScriptPlayer::Run(const ScriptStep& step) {
  switch (step.kind) {
    // Returns at once and leaves the throttle held, so the steps that follow run during the hold
    // until a release step.
    case Kind::Hold:
      input_.HoldThrottle(step.touch, PlayerInput::ScreenPoint(step.x, step.y));
      return Result::Done;
    case Kind::Release:
      input_.ReleaseThrottle();
      return Result::Done;
    case Kind::Tap:
      input_.Tap(PlayerInput::ScreenPoint(step.x, step.y));
      gapFrames_ = 1;
      return Result::Done;
    case Kind::Press:
    case Kind::PressLabel:
      return PressControl(step);
    case Kind::Key:
      input_.TapKey(step.key);
      gapFrames_ = 1;
      return Result::Done;
    case Kind::Focus:
      input_.SetFocus(step.on);
      return Result::Done;
    case Kind::Network:
      input_.SetNetwork(step.on);
      return Result::Done;
    case Kind::NetworkSystem:
      input_.UseSystemNetwork();
      return Result::Done;
    // Sets no gap, unlike a tap: recorded downs and ups are separate steps, and several may belong
    // to one frame.
    case Kind::Feed:
      FeedRecorded(step);
      return Result::Done;
    // Feeds no input; it only gives the recorder the name of the pressed control, so that coin
    // changes can be attributed during playback.
    case Kind::Pressed:
      recorder_.NotePress(step.text);
      return Result::Done;
    case Kind::WaitTime: {
      const double passed =
          step.real ? engine::Time::unscaledTimeAsDouble - startRealTime_ : engine::Time::timeAsDouble - startGameTime_;
      // The tolerance matters because sixty frames of 1/60 s may add up to slightly less than 1,
      // which would cost an extra frame.
      return Wait(step, passed >= step.amount - 1e-9,
                  Seconds(step.amount) + " s of game time to pass (is the game paused?)");
    }
    case Kind::WaitFrames:
      // Three frames counted from frame 10 are over when the frame count reaches 13.
      return Wait(step, engine::Time::frameCount - startFrame_ >= step.amount, "");
    case Kind::WaitEvent: {
      // An unknown name fails at once; without a timeout, a misspelt event would be waited for
      // forever.
      if (!Vantoro::BroadcastSystem::GameEventsManager::CheckEventExists(step.text))
        return Fail(step, "wait event " + Quote(step.text) + ": there is no broadcast event of that name");
      const auto& list = recorder_.broadcasts();
      bool seen = false;
      // The search starts again from the step's mark on each frame, so it needs no state beyond
      // startEvents_.
      for (size_t i = startEvents_; i < list.size() && !seen; ++i) seen = list[i].name == step.text;
      return Wait(step, seen, "the broadcast event " + Quote(step.text));
    }
    case Kind::WaitAnalytics: {
      // This is a copy taken under the recorder's lock, since analytics can arrive from other
      // threads; the broadcast list above is read by reference.
      auto list = recorder_.analytics();
      bool seen = false;
      for (size_t i = startEvents_; i < list.size() && !seen; ++i) seen = list[i].name == step.text;
      return Wait(step, seen, "the analytics event " + Quote(step.text));
    }
    case Kind::WaitPanel: {
      // A missing object is not a failure here, unlike for a press: the panel may be created
      // later, so the step keeps waiting until it exists and is visible.
      engine::GameObject* panel = engine::UiControlQuery::FindObject(step.text);
      return Wait(step, panel && engine::UiVisible(panel), "the panel " + Quote(step.text) + " to be shown");
    }
  }
  return Result::Done;
}

}  // namespace app
