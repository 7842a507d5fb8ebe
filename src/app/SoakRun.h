#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppOptions.h"
#include "app/FaultPlan.h"
#include "app/LocalServer.h"

namespace app {

class RunRecorder;

// A long run of the built-in player with faults (--faults SEED): it stands
// up the local network the game talks to, lets the fault plan break things,
// and watches that the game holds up: every level reaches its win or fail
// within its frame budget, no ad overlay stays up, the coin ledger balances
// after every level, and memory stays flat from the reference level to the
// end. It ends with the soak summary.
class SoakRun {
 public:
  // Frames of the headless clock one level may run without a win or a fail.
  static int LevelFrameBudget(double fixedStep);
  // The level after which memory is measured the first time: 100, or half
  // the run when it is shorter than 200 levels.
  static int ReferenceLevel(int levels);
  // Most the resident memory may grow from the reference level to the end.
  static constexpr long long kFlatMemoryBytes = 1 << 20;

  // After Boot and before the first frame: points the connectivity probe and
  // the analytics collector at the local server and keeps the recorder lean.
  SoakRun(const AppOptions& options, RunRecorder& recorder);
  ~SoakRun();
  SoakRun(const SoakRun&) = delete;
  SoakRun& operator=(const SoakRun&) = delete;

  // Empty, or why the soak could not start (the local server did not listen).
  const std::string& startError() const { return startError_; }

  void BeforeFrame();
  void AfterFrame();
  // Something is stuck: the run should stop here.
  bool Stuck() const { return !stuck_.empty(); }

  // After the last frame: ends the faults, checks once more, measures memory.
  void Finish();
  bool Passed() const;
  nlohmann::ordered_json ToJson() const;
  std::string Summary() const;

 private:
  void LevelEnded();
  void CheckLedger(const std::string& when);
  std::string OnScreen() const;

  AppOptions options_;
  RunRecorder& recorder_;
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<FaultPlan> plan_;
  std::string startError_;
  int levelBudget_ = 0;
  int referenceLevel_ = 100;

  size_t levelSeen_ = 0;  // levels the recorder had started at the last look
  bool levelEnded_ = false;
  int levelFrames_ = 0;  // frames the current level has run without an outcome
  double overlaySince_ = -1;
  int levelsEnded_ = 0;

  bool ledgerAvailable_ = false;
  int ledgerChecks_ = 0;
  int ledgerUnbalanced_ = 0;
  std::string ledgerDetail_;  // the first unbalanced check, or the last check
  long long rssReference_ = 0;
  long long rssEnd_ = 0;
  long long heapReference_ = 0;
  long long heapEnd_ = 0;
  std::string stuck_;
  bool finished_ = false;
};

}  // namespace app
