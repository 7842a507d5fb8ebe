#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppOptions.h"

namespace app {

class Autoplay;
class InputRecording;
class PlayerInput;
class RunRecorder;
class ScriptPlayer;

// What drives and watches one run, the same in a window and headless: the
// input script (first), then the built-in player, both acting through one
// PlayerInput, and the recorder behind the reports.
class PlaySession {
 public:
  // Null, with the reasons in `errors`, when the script does not parse.
  // Create after Boot: the recorder subscribes to the game's events.
  static std::unique_ptr<PlaySession> Create(const AppOptions& options, std::string& errors);
  ~PlaySession();

  void BeforeFrame();
  void AfterFrame();
  // The script has ended and the player is done (or something failed).
  bool Finished() const;
  // Whether anything drives this run (a script or the built-in player).
  bool Drives() const;
  // Ends the run as failed for a reason outside the drivers (a scene that
  // cannot be loaded); Finished() is true from now on.
  void Stop(const std::string& reason) { stopped_ = reason; }
  // The most frames the run may take unless --frames says otherwise.
  int frameBudget() const;

  // Ends the run: writes --report, prints the short report, and returns the
  // exit status (0, or 1 when a step failed or a goal was missed).
  // `framesRun` and whether the frame limit cut it short are reported too.
  int End(int framesRun, bool cutShort);

  RunRecorder& recorder() { return *recorder_; }
  // A section of its own in the --report JSON (the soak's summary).
  void AddReportSection(const std::string& key, nlohmann::ordered_json value);

 private:
  PlaySession() = default;
  std::string Failure() const;

  AppOptions options_;
  std::unique_ptr<PlayerInput> input_;
  std::unique_ptr<RunRecorder> recorder_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<InputRecording> recording_;
  std::string cutShort_;
  std::string stopped_;
  nlohmann::ordered_json extraSections_ = nlohmann::ordered_json::object();
};

}  // namespace app
