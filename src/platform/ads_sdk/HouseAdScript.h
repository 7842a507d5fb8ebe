#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdFormat.h"

#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/ConsentTypes.h"

namespace platform::ads {

// What tests make the house network do in place of its random behaviour.
// One-shot entries ("next ...") are used by the next matching call; switches
// hold until changed or Reset.
class HouseAdScript {
 public:
  // Back to unscripted behaviour, and the whole SDK back to its start state:
  // pending completions dropped, overlays closed, default settings, events
  // on the SDK's thread and its clock, consent state forgotten.
  static void Reset();
  // The random source behind fill, failures and promotions.
  static void Seed(std::uint64_t seed);

  // Queued in order; each load takes the oldest entry.
  static void NextLoadSucceeds();
  static void NextLoadFails(const std::string& message, int code = kErrorCodeNoFill);
  static void NextShowFails(const std::string& message);
  // The next full-screen ad shown closes itself at its first tick, before its
  // countdown has run (a rewarded ad then grants nothing).
  static void CloseNextAdBeforeReward();
  // Rewarded kinds raise the reward after the close rather than before it.
  static void GrantRewardAfterClose(bool on);
  // The next rewarded kind shown reports its reward twice, as a network that
  // repeats its reward callback does; the game must pay once.
  static void ReportNextRewardTwice();
  // Every completion (loads, initialisation, consent) arrives this much later.
  static void DelayCompletions(std::chrono::milliseconds delay);
  // Results stay on the SDK's thread even when main-thread events are asked for.
  static void DeliverOnWorkerThread(bool on);
  // Moves the SDK's clock on (app-open ads expire by it).
  static void AdvanceClock(std::chrono::seconds by);
  // While on, the SDK's clock stands still but for AdvanceClock, so that a
  // test moves it with the game's clock however slow the machine is.
  static void StopClock(bool on);
  // The next full-screen ad shown opens, then reports a failure to show
  // (no overlay stays up, no reward).
  static void NextShowFailsAfterOpen(const std::string& message);
  // The next load request never gets an answer (the network went away).
  static void DropNextLoad();
  // While on, load answers are held back; Release sends them all at once, as
  // one burst on the SDK's thread. Returns how many were released.
  static void HoldCompletions(bool on);
  static int ReleaseHeldCompletions();

  // One-shot entries queued and not used yet. A long run that keeps adding
  // them adds one only once the last was used, so they never pile up.
  struct Unused {
    size_t loads = 0;  // NextLoadSucceeds / NextLoadFails
    size_t showFailures = 0;  // NextShowFails and NextShowFailsAfterOpen
    int droppedLoads = 0;
    bool closeBeforeReward = false;
  };
  static Unused Pending();

  // The load requests the network received, in order: the recent ones, at
  // most kRecordedLoads, so that a game left running keeps a bounded record.
  static constexpr size_t kRecordedLoads = 1024;
  struct LoadRecord {
    AdFormat format;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
  };
  static std::vector<LoadRecord> Loads();
  static void RecordLoad(LoadRecord record);

  // Consent: the update reports this status whatever the region and the
  // stored choice; nullopt ends the override.
  static void ForceConsentStatus(std::optional<consent::ConsentStatus> status);
  static void FailNextConsentUpdate(const std::string& message);
  static void FailNextConsentFormLoad(const std::string& message);
  // Consent updates never complete.
  static void ConsentNeverAnswers(bool on);

  // Read by the SDK.
  struct ScriptedLoad {
    bool fails = false;
    std::string message;
    int code = kErrorCodeNoFill;
  };
  static std::optional<ScriptedLoad> TakeNextLoad();
  static std::optional<std::string> TakeNextShowFailure();
  static std::optional<std::string> TakeShowFailureAfterOpen();
  static bool TakeDropLoad();
  // Keeps `complete` back when completions are held; false: send it now.
  static bool HoldCompletion(std::function<void()>& complete);
  static bool TakeCloseBeforeReward();
  static bool RewardAfterClose();
  static bool TakeRewardTwice();
  static std::chrono::milliseconds CompletionDelay();
  static bool WorkerThreadOnly();
  // The SDK's clock: the steady clock (the game's real seconds when answers
  // run on the game's clock), or where it stopped, moved on by AdvanceClock.
  static std::chrono::steady_clock::time_point ClockNow();
  static std::optional<consent::ConsentStatus> ForcedConsentStatus();
  static std::optional<std::string> TakeConsentUpdateFailure();
  static std::optional<std::string> TakeConsentFormLoadFailure();
  static bool ConsentSilent();
};

}  // namespace platform::ads
