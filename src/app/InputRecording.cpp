#include "app/InputRecording.h"

#include <algorithm>
#include <cstdio>

#include "app/ReportFile.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/input/InputFeed.h"

namespace app {
namespace {

using Kind = engine::InputSystem::EventKind;

InputRecording* g_active = nullptr;

// A screen position in pixels (origin bottom-left) as the script's percentages
// from the top-left corner.
std::string Point(engine::Vector2 p) {
  // The floor of 1 keeps the division defined for a screen of no size. On a 200 by 100 screen,
  // pixel (50, 25) becomes 25% 75%, since y is flipped to count from the top.
  const double w = std::max(1, engine::Screen::width());
  const double h = std::max(1, engine::Screen::height());
  const double x = std::clamp(100.0 * p.x / w, 0.0, 100.0);
  const double y = std::clamp(100.0 * (1.0 - p.y / h), 0.0, 100.0);
  char buf[64];
  // Digits enough for the replay to land on the same float pixel.
  std::snprintf(buf, sizeof buf, "%.12g%% %.12g%%", x, y);
  return buf;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Returns an empty string for a kind it has no words for, and the listener then records nothing.
std::string LineFor(const engine::InputSystem::Event& e) {
  const std::string finger = std::to_string(e.fingerId);
  switch (e.kind) {
    case Kind::KeyDown: return "key down " + std::string(engine::KeyCodeName(e.key));
    case Kind::KeyUp: return "key up " + std::string(engine::KeyCodeName(e.key));
    case Kind::PointerMove: return "pointer move " + Point(e.position);
    case Kind::TouchBegin: return "touch begin " + finger + " " + Point(e.position);
    case Kind::TouchMove: return "touch move " + finger + " " + Point(e.position);
    case Kind::TouchEnd: return "touch end " + finger + " " + Point(e.position);
    case Kind::TouchCancel: return "touch cancel " + finger;
    case Kind::Axis: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", double(e.value));
      return "axis " + Quoted(e.axis) + " " + buf;
    }
  }
  return "";
}

}  // namespace

InputRecording::InputRecording(std::vector<std::string> header)
    : header_(std::move(header)), startFrame_(engine::Time::frameCount) {
  // The newest recording takes over both the pointer and the listener. The listener captures this,
  // so the object must not outlive its registration; the destructor sees to that.
  g_active = this;
  engine::InputFeed::SetListener([this](const engine::InputSystem::Event& e) {
    if (std::string line = LineFor(e); !line.empty()) Add(std::move(line));
  });
}

InputRecording::~InputRecording() {
  // A recording that a newer one has replaced must leave the newer one's listener in place.
  if (g_active != this) return;
  engine::InputFeed::SetListener(nullptr);
  g_active = nullptr;
}

InputRecording* InputRecording::active() { return g_active; }

void InputRecording::Add(std::string line) { lines_.emplace_back(engine::Time::frameCount, std::move(line)); }

void InputRecording::NoteFocus(bool focused) { Add(focused ? "focus back" : "focus lost"); }
void InputRecording::NoteNetwork(const std::string& state) { Add("network " + state); }
void InputRecording::NotePress(const std::string& path) { Add("pressed " + Quoted(path)); }

std::string InputRecording::Script(int endFrame) const {
  std::string out;
  for (const std::string& h : header_) out += "# " + h + "\n";
  int at = startFrame_;
  // Started at frame 10 with lines at 12, 12 and 15, a script to endFrame 20 waits 2 frames, gives
  // two lines, waits 3, gives one, then waits 4 to reach frame 19.
  auto waitUntil = [&](int frame) {
    if (frame > at) out += "wait " + std::to_string(frame - at) + " frames\n";
    at = std::max(at, frame);
  };
  for (const auto& [frame, line] : lines_) {
    // Stopping at the first late line relies on lines_ being in frame order.
    if (frame >= endFrame) break;
    waitUntil(frame);
    out += line + "\n";
  }
  // The run's last frame starts after the script's last step, as it did here.
  waitUntil(endFrame - 1);
  return out;
}

bool InputRecording::Write(const std::string& path, int endFrame, std::string& error) const {
  return WriteFileAtomically(path, Script(endFrame), error);
}

}  // namespace app
