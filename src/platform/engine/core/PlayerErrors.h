#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a problem does to the game.
enum class ErrorEffect {
  // The game cannot go on (a scene or template that is missing or damaged).
  Stops,
  // The game goes on, but not as the player expects (settings that cannot
  // be read, progress that cannot be saved).
  Degrades,
};

struct PlayerError {
  ErrorEffect effect = ErrorEffect::Stops;
  std::string file;  // the file or folder at fault
  std::string what;  // what is wrong with it, in words a player can act on
  // "<file>: <what>"
  std::string Text() const;
};

// Problems the player has to hear about even when the log is off (release
// builds) or not echoed (--quiet): each one is written to stderr once, goes
// to the log's sinks as an error or warning, and stays listed so a front end
// can act on it (the desktop shows the first one that stops the game; the
// headless runner exits with it). Thread-safe.
class PlayerErrors {
 public:
  // The same file and text reported again is written once; past the 256th
  // distinct problem of a session nothing more is written.
  static void Report(ErrorEffect effect, const std::string& file, const std::string& what);
  static std::optional<PlayerError> FirstStop();
  static std::vector<PlayerError> All();
  // A new session starts with none; closing a world clears them too.
  static void Clear();
  // Where the lines go: stderr unless replaced (null restores stderr).
  using Output = std::function<void(const std::string& line)>;
  static void SetOutput(Output output);
};

}  // namespace engine
