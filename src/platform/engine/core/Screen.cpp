/*
 * Keeps the window size, sleep timeout and full-screen flag in separate atomics, so readers on
 * other threads need no lock.
 */
#include "platform/engine/core/Screen.h"

#include <atomic>

namespace engine {
namespace {
// Portrait, matching the UI's 1080 x 1920 reference, until a front end reports.
std::atomic<int> g_width{1080};
std::atomic<int> g_height{1920};
std::atomic<int> g_sleepTimeout{SleepTimeout::SystemSetting};
std::atomic<bool> g_fullScreen{false};
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  // Negative sizes become 0: SetSize(-5, 720) leaves 0 by 720.
  g_width = width > 0 ? width : 0;
  g_height = height > 0 ? height : 0;
}

int Screen::sleepTimeout() { return g_sleepTimeout; }
// Stored without a range check, since the SleepTimeout constants are themselves negative.
void Screen::SetSleepTimeout(int value) { g_sleepTimeout = value; }

bool Screen::fullScreen() { return g_fullScreen; }
void Screen::SetFullScreen(bool on) { g_fullScreen = on; }

}  // namespace engine
