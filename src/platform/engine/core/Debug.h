#pragma once
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogLine {
  LogType type;
  std::string text;
};

// The engine's log. Lines go to stderr and to every sink; the global switch
// turns logging off as release builds of the game do. Thread-safe.
class Debug {
 public:
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
  static void Write(LogType type, const std::string& text);
  // Hands a line to the sinks only, whatever the switches: for reports that
  // reach stderr their own way (PlayerErrors).
  static void Deliver(const LogLine& line);

  static void SetEnabled(bool on);
  static bool IsEnabled();
  // Echo to stderr (on by default; tests and the headless runner turn it off).
  static void SetEcho(bool on);

  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line written while it lives; tests assert on it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(const std::string& fragment) const;
  bool Contains(LogType type, const std::string& fragment) const;
  int Count(const std::string& fragment) const;
  void Clear();

 private:
  int sink_ = 0;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
