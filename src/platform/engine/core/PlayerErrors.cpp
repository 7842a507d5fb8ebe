#include "platform/engine/core/PlayerErrors.h"

#include <cstdio>
#include <mutex>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/core/TerminalText.h"

namespace engine {
namespace {

constexpr size_t kMaxListed = 256;

struct State {
  std::mutex mutex;
  std::vector<PlayerError> errors;
  PlayerErrors::Output output;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

std::string PlayerError::Text() const { return file.empty() ? what : file + ": " + what; }

void PlayerErrors::Report(ErrorEffect effect, const std::string& file, const std::string& what) {
  // What one world met is not the next one's trouble (the front ends read
  // it before they close theirs).
  ProcessState::ResetWhenWorldCloses(&PlayerErrors::Clear);
  PlayerError e{effect, file, what};
  // Names and values from content, scripts or the save are shown, never
  // acted on by the terminal.
  const std::string line = TerminalSafe((effect == ErrorEffect::Stops ? "error: " : "warning: ") + e.Text());
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (const PlayerError& seen : s.errors)
      if (seen.effect == effect && seen.file == file && seen.what == what) return;
    // A broken install can fail the same way in many files; the first ones
    // tell the player what they need to know.
    if (s.errors.size() >= kMaxListed) return;
    s.errors.push_back(e);
    // Straight to stderr, past the log's switches: this is the one line the
    // player of a release build gets.
    if (s.output) {
      s.output(line);
    } else {
      std::fputs((line + "\n").c_str(), stderr);
      std::fflush(stderr);
    }
  }
  Debug::Deliver({effect == ErrorEffect::Stops ? LogType::Error : LogType::Warning, e.Text()});
}

std::optional<PlayerError> PlayerErrors::FirstStop() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (const PlayerError& e : s.errors)
    if (e.effect == ErrorEffect::Stops) return e;
  return std::nullopt;
}

std::vector<PlayerError> PlayerErrors::All() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.errors;
}

void PlayerErrors::Clear() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.errors.clear();
}

void PlayerErrors::SetOutput(Output output) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.output = std::move(output);
}

}  // namespace engine
