#pragma once
#include <span>

#include "app/AppOptions.h"

namespace app {

// One control the built-in player presses whenever it is on screen and can
// be pressed. `target` is an object path (or name), or the text the control
// shows when `byLabel`. A strategy presses the entries whose mask has its bit.
struct AutoplayControl {
  const char* purpose;
  const char* target;
  bool byLabel;
  unsigned strategies;
};

constexpr unsigned StrategyBit(AutoplayStrategy s) { return 1u << unsigned(s); }

// The table, in the order they are tried.
std::span<const AutoplayControl> AutoplayControls();

}  // namespace app
