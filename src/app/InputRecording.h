#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

// Writes down what the player did, as an input script (docs/scripts.md)
// that `tramline --headless --script FILE` plays back to the same run:
// every event the engine's input feed queued (pointer, fingers, keys,
// sticks), the app's focus changes and the device's network reports, each
// at the frame it came in. Waits between them are counted in frames, so a
// replay on the fixed-step clock feeds every event before the same frame.
//
// One recording listens at a time; it stops listening when destroyed.
class InputRecording {
 public:
  // `header` lines are written as comments at the top (flags to replay with).
  explicit InputRecording(std::vector<std::string> header);
  ~InputRecording();
  InputRecording(const InputRecording&) = delete;
  InputRecording& operator=(const InputRecording&) = delete;

  // The recording listening now, or null.
  static InputRecording* active();

  void NoteFocus(bool focused);
  // "on", "off" or "system", as the script's network line reads.
  void NoteNetwork(const std::string& state);
  // A control the next click was aimed at (named in the run report's coin causes).
  void NotePress(const std::string& path);

  // The script so far. Everything noted from frame `endFrame` on (after the
  // run's last frame) is left out; the script waits until just before it.
  std::string Script(int endFrame) const;
  // Writes Script() to `path` (beside it first, then renamed over it).
  bool Write(const std::string& path, int endFrame, std::string& error) const;

  size_t size() const { return lines_.size(); }

 private:
  void Add(std::string line);

  std::vector<std::string> header_;
  int startFrame_ = 0;
  std::vector<std::pair<int, std::string>> lines_;  // frame noted, script line
};

}  // namespace app
