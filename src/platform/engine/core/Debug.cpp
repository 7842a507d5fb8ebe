#include "platform/engine/core/Debug.h"

#include <atomic>
#include <iostream>
#include <map>

#include "platform/engine/core/ProcessState.h"
#include "platform/engine/core/TerminalText.h"

namespace engine {
namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::map<int, Debug::Sink>& Sinks() {
  static std::map<int, Debug::Sink> s;
  return s;
}
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_echo{true};
// A game that switched its log off (release builds do at start) leaves it on
// for the next.
[[maybe_unused]] const bool kLogSwitchResets = (ProcessState::ResetWhenWorldCloses([] { g_enabled = true; }), true);
int g_next_sink = 1;
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Warning: return "warning: ";
    case LogType::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Debug::Log(const std::string& text) { Write(LogType::Log, text); }
void Debug::LogWarning(const std::string& text) { Write(LogType::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogType::Error, text); }

void Debug::Write(LogType type, const std::string& text) {
  // Errors are always written: switching the log off silences diagnostics,
  // never a failure report.
  if (!g_enabled && type != LogType::Error) return;
  std::lock_guard lock(SinkMutex());
  if (g_echo) std::cerr << Prefix(type) << TerminalSafe(text) << '\n';
  LogLine line{type, text};
  for (auto& [id, sink] : Sinks()) sink(line);
}

void Debug::Deliver(const LogLine& line) {
  std::lock_guard lock(SinkMutex());
  for (auto& [id, sink] : Sinks()) sink(line);
}

void Debug::SetEnabled(bool on) { g_enabled = on; }
bool Debug::IsEnabled() { return g_enabled; }
void Debug::SetEcho(bool on) { g_echo = on; }

int Debug::AddSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  int id = g_next_sink++;
  Sinks()[id] = std::move(sink);
  return id;
}

void Debug::RemoveSink(int id) {
  // Taking the lock waits for a line being delivered, so the sink is not running once this
  // returns; LogCapture's destructor needs that before its members go. An unknown id is ignored.
  std::lock_guard lock(SinkMutex());
  Sinks().erase(id);
}

LogCapture::LogCapture() {
  sink_ = Debug::AddSink([this](const LogLine& l) {
    std::lock_guard lock(mutex_);
    lines_.push_back(l);
  });
}

LogCapture::~LogCapture() { Debug::RemoveSink(sink_); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Count takes the mutex itself, so locking here as well would deadlock.
bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogType type, const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.type == type && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Counts matching lines, not occurrences: "a" in the single line "a a" gives 1. An empty fragment
// matches every line.
int LogCapture::Count(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
