#include "app/PlaySession.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/InputRecording.h"
#include "app/InputScript.h"
#include "app/PlayerInput.h"
#include "app/ReportFile.h"
#include "app/RunRecorder.h"
#include "app/ScriptPlayer.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/TerminalText.h"
#include "platform/engine/time/Time.h"

namespace app {

std::unique_ptr<PlaySession> PlaySession::Create(const AppOptions& options, std::string& errors) {
  std::unique_ptr<PlaySession> s(new PlaySession());
  s->options_ = options;
  if (!options.script.empty()) {
    ScriptParseResult parsed = LoadInputScript(options.script);
    if (!parsed.errors.empty()) {
      errors.clear();
      for (auto& e : parsed.errors) errors += engine::TerminalSafe(e) + "\n";
      return nullptr;
    }
    s->input_ = std::make_unique<PlayerInput>();
    s->recorder_ = std::make_unique<RunRecorder>();
    s->script_ = std::make_unique<ScriptPlayer>(std::move(parsed.script), *s->input_, *s->recorder_);
  }
  if (!s->input_) s->input_ = std::make_unique<PlayerInput>();
  if (!s->recorder_) s->recorder_ = std::make_unique<RunRecorder>();
  if (options.autoplay) s->autoplay_ = std::make_unique<Autoplay>(options, *s->input_, *s->recorder_);
  if (!options.record.empty()) {
    char step[32];
    std::snprintf(step, sizeof step, "%.17g", options.fixedStep);
    s->recording_ = std::make_unique<InputRecording>(std::vector<std::string>{
        "What the player did, recorded by tramline --record. Play it back with",
        "  tramline --headless --script FILE --seed " + std::to_string(options.seed) + " --step " + step,
        "on a data folder in the state this run started from."});
  }
  return s;
}

PlaySession::~PlaySession() {
  // The drivers use the input and the recorder; they go first.
  recording_.reset();
  autoplay_.reset();
  script_.reset();
  input_.reset();
  recorder_.reset();
}

void PlaySession::AddReportSection(const std::string& key, nlohmann::ordered_json value) {
  extraSections_[key] = std::move(value);
}

bool PlaySession::Drives() const { return script_ || autoplay_; }

// When the script ends well during this call, autoplay acts in the same frame, so no frame passes
// without a driver. A failed script blocks autoplay for good.
void PlaySession::BeforeFrame() {
  if (script_ && !script_->Finished()) {
    script_->BeforeFrame();
    if (!script_->Finished() || script_->Failed()) return;
  }
  if (script_ && script_->Failed()) return;
  if (autoplay_) autoplay_->BeforeFrame();
}

void PlaySession::AfterFrame() { recorder_->AfterFrame(); }

// The order decides: a stop or a failed script ends the run at once, an unfinished script keeps it
// going, and after that autoplay has the say. With no driver this stays false until Stop is
// called, and the frame budget is what limits the run.
bool PlaySession::Finished() const {
  if (!stopped_.empty()) return true;
  if (script_ && script_->Failed()) return true;
  if (script_ && !script_->Finished()) return false;
  if (autoplay_) return autoplay_->Finished();
  return script_ != nullptr;
}

int PlaySession::frameBudget() const {
  if (autoplay_) return autoplay_->frameBudget();
  // Every wait of a script has its own time-out, so a script ends by itself.
  return script_ ? INT_MAX : 600;
}

// The first reason found wins: an outside stop, then the script's own failure, then a cut-short
// script, then autoplay. Empty means the run went well.
std::string PlaySession::Failure() const {
  if (!stopped_.empty()) return stopped_;
  if (script_ && script_->Failed()) return script_->failure();
  if (!cutShort_.empty()) return cutShort_;
  if (autoplay_ && !autoplay_->failure().empty())
    return "autoplay (" + std::string(StrategyName(autoplay_->strategy())) + "): " + autoplay_->failure();
  return "";
}

int PlaySession::End(int framesRun, bool cutShort) {
  if (cutShort && Drives() && !Finished() && stopped_.empty()) {
    if (script_ && !script_->Finished())
      cutShort_ = script_->script().file + ":" + std::to_string(script_->currentLine()) + ": the run stopped after " +
                  std::to_string(framesRun) + " frames, before the script ended";
    else if (autoplay_)
      autoplay_->Stop("the run stopped after " + std::to_string(framesRun) + " frames, before the goal was reached");
  }
  int status = 0;
  if (recording_) {
    // Written before anything below feeds input after the last frame.
    std::string error;
    if (!recording_->Write(options_.record, engine::Time::frameCount, error)) {
      std::cerr << "tramline: the recording was not written: " << error << "\n";
      status = 1;
    }
    recording_.reset();
  }
  if (input_) input_->ReleaseThrottle();
  const std::string failure = Failure();
  const bool ok = failure.empty();

  if ((Drives() || !stopped_.empty()) && !ok) status = 1;
  if (!options_.report.empty()) {
    nlohmann::ordered_json run;
    run["headless"] = options_.headless;
    run["script"] = options_.script.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(options_.script);
    run["autoplay"] =
        autoplay_ ? nlohmann::ordered_json(StrategyName(autoplay_->strategy())) : nlohmann::ordered_json();
    run["levelsAsked"] = options_.autoplayLevels;
    run["seed"] = options_.seed;
    run["step"] = options_.fixedStep;
    run["frames"] = framesRun;
    run["gameTime"] = std::round(engine::Time::timeAsDouble * 10000.0) / 10000.0;
    run["ok"] = ok;
    run["failure"] = ok ? nlohmann::ordered_json() : nlohmann::ordered_json(failure);
    nlohmann::ordered_json report;
    report["run"] = run;
    const nlohmann::ordered_json recorded = recorder_->ToJson();
    for (auto& [key, value] : recorded.items()) report[key] = value;
    if (auto service = platform::analytics::Service::Current(); service && service->outbox())
      report["analyticsOutbox"] = {{"pending", service->outbox()->Size()}, {"dropped", service->outbox()->Dropped()}};
    for (auto& [key, value] : extraSections_.items()) report[key] = value;
    std::string error;
    if (!WriteFileAtomically(options_.report, report.dump(2) + "\n", error)) {
      std::cerr << "tramline: the report was not written: " << error << "\n";
      status = 1;
    }
  }

  std::cout << "Run report\n"
            << "  frames: " << framesRun << " (" << engine::Time::timeAsDouble << " s of game time)\n";
  if (autoplay_)
    std::cout << "  autoplay: " << StrategyName(autoplay_->strategy()) << ", " << autoplay_->levelsFinished() << " of "
              << options_.autoplayLevels << " levels ended\n";
  if (script_) std::cout << "  script: " << script_->script().file << "\n";
  std::cout << recorder_->Summary();
  if (Drives()) std::cout << "  result: " << (ok ? "ok" : failure) << "\n";
  if (!ok) std::cerr << "tramline: " << engine::TerminalSafe(failure) << "\n";
  if (!options_.report.empty() && status == 0) std::cout << "  report: " << options_.report << "\n";
  if (!options_.record.empty() && status == 0) std::cout << "  recording: " << options_.record << "\n";
  return status;
}

}  // namespace app
