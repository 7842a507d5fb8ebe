#pragma once

namespace engine {

// Values for Screen::sleepTimeout, as the game engine defines them.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// The game's window as the front end reports it. Safe to read from any thread.
class Screen {
 public:
  static int width();
  static int height();
  // Called by the front end when the window (or headless target) changes size.
  static void SetSize(int width, int height);

  // Seconds of inactivity before the display may dim, or a SleepTimeout value.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  static bool fullScreen();
  static void SetFullScreen(bool on);
};

}  // namespace engine
