#pragma once
#include <string>
#include <vector>

#include "platform/engine/input/KeyCode.h"

namespace app {

// One line of an input script: a timed player action or a wait. The format
// is described in docs/scripts.md.
struct ScriptStep {
  enum class Kind {
    Hold,           // hold the throttle: a finger at `x`,`y`, or the Space key
    Release,        // let the throttle go
    Tap,            // a finger down and up at `x`,`y`
    Press,          // press the control at path (or of name) `text`
    PressLabel,     // press the control whose visible label reads `text`
    Key,            // press and release `key`
    Focus,          // the app loses (`on` false) or regains focus
    Network,        // the network goes away (`on` false) or comes back
    NetworkSystem,  // the network reports what the machine's interfaces say again
    WaitTime,       // `amount` seconds of game time, or of real time when `real`
    WaitFrames,     // `amount` frames
    WaitEvent,      // until the broadcast event `text` is raised
    WaitAnalytics,  // until the analytics event `text` is logged
    WaitPanel,      // until the UI object at path (or of name) `text` is shown
    // A recorded run: one input event fed as it was (`feed`), and the
    // control a recorded click was aimed at (`text`, for the report).
    Feed,
    Pressed,
  };
  enum class FeedKind { KeyDown, KeyUp, PointerMove, TouchBegin, TouchMove, TouchEnd, TouchCancel, Axis };
  Kind kind = Kind::Release;
  int line = 0;
  std::string source;  // the line as written, for messages
  std::string text;
  bool touch = true;  // Hold: a finger, not the Space key
  // Fractions of the screen from its top-left corner.
  float x = 0.5f;
  float y = 0.5f;
  // The same point as written, unrounded: a recorded event lands on the
  // very pixel it was recorded at.
  double exactX = 0.5;
  double exactY = 0.5;
  engine::KeyCode key = engine::KeyCode::None;
  FeedKind feed = FeedKind::KeyDown;
  int finger = 0;  // Feed: the touch's finger id
  bool on = false;
  double amount = 0;
  bool real = false;
  // A wait that has not ended after this many seconds of real time (or
  // frames, when timeoutInFrames) fails the script.
  double timeout = 0;
  bool timeoutInFrames = false;
};

struct InputScript {
  std::string file;  // as named on the command line, for messages
  std::vector<ScriptStep> steps;
};

// Seconds of real time a wait for an event or a panel may take unless the
// line says otherwise; a wait for game time gets this on top of its length.
inline constexpr double kDefaultWaitTimeout = 30.0;

struct ScriptParseResult {
  InputScript script;
  // "file:line: what was expected", one per bad line.
  std::vector<std::string> errors;
};

ScriptParseResult ParseInputScript(const std::string& text, const std::string& fileName);
// Reads and parses a script file; an unreadable file is one error.
ScriptParseResult LoadInputScript(const std::string& path);

}  // namespace app
