#pragma once
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/FallbackAdsManager.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/prefs/PrefsStore.h"

namespace engine {
class GameObject;
}

namespace app {

// Watches a run of the game from outside and keeps what a tester reads back:
// the levels played and how each ended, every broadcast and analytics event
// in order, the panels shown, the ads asked for, and each change of the coin
// balance with its cause. Only reads the game; never drives it. Times are
// game time, so a headless run on the virtual clock reports the same values
// every time.
class RunRecorder {
 public:
  struct Timed {
    double time = 0;  // seconds of game time
    int frame = 0;
    std::string name;
  };
  struct CoinChange {
    double time = 0;
    int frame = 0;
    int balance = 0;
    int change = 0;  // > 0 credit, < 0 spend
    // Why, as the coin ledger recorded it ("fare", "levelReward", ...), or
    // "not through the ledger" for a write that bypassed it.
    std::string cause;
    // What happened in that frame: its broadcast and analytics events, else
    // the control pressed just before, else "unattributed".
    std::string trigger;
  };
  struct AdRequest {
    double time = 0;
    // "interstitial", "rewarded" as the game asked; an ad the SDK showed
    // unasked (an app-open ad) carries the SDK's name of its format.
    std::string format;
    // "pending", "shown", "closed", "failed" (the ad failed to show), "not
    // shown" (refused at once, or no ad came on screen in time)
    std::string outcome = "pending";
    bool asked = true;
    bool rewarded = false;  // the reward was granted
    double askedAt = 0;     // real seconds, to give up on an answer
    int request = 0;        // the ad flows' number of an asked request
    std::string reason;     // why it was not shown, when the ad flows said
  };
  struct Level {
    std::string templateName;  // resource path, e.g. "LEVEL/Level 3"
    bool bonus = false;
    int shownNumber = 0;  // the number the player sees
    double start = 0;
    double end = -1;  // game time of the outcome; -1 while there is none
    // "won" (OnLevelComplete), "failed" (OnLevelFail), "reachedEnd" (the
    // tram passed the level's end with neither), "left" (the level went away
    // with none), "unfinished" (the run ended first).
    std::string outcome;
    int coinsStart = 0;
    int coinsEnd = 0;
    std::vector<CoinChange> coins;
    // The player tram on the track when the level ended (or the run did),
    // numbered as the selection screen numbers trams ("TramIndex"); -1: none.
    int tram = -1;
    std::string tramTemplate;  // its resource path, e.g. "TRAMS/Tram_2"
  };

  RunRecorder();
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // Call after every frame: picks up levels, panels, ads and coin changes.
  void AfterFrame();
  // A control the player pressed (names the cause of a coin change in the same frame).
  void NotePress(const std::string& what);

  const std::vector<Timed>& broadcasts() const { return broadcasts_; }
  std::vector<Timed> analytics() const;
  size_t analyticsCount() const;
  const std::vector<Timed>& panels() const { return panels_; }
  const std::vector<Level>& levels() const { return levels_; }
  // The level being played, or null between levels.
  const Level* currentLevel() const { return current_ ? &levels_.back() : nullptr; }
  int coinBalance() const { return balance_; }

  // The whole record as JSON; the level still on screen reads "unfinished"
  // when it has no outcome yet.
  nlohmann::ordered_json ToJson() const;
  // A few lines for the terminal.
  std::string Summary() const;

  // For runs too long to keep every detail (the soak): from now on only the
  // level being played and the ads not yet answered are kept; everything
  // else is folded into totals after each frame, so the record stays the
  // same size however long the run. ToJson and Summary then give totals.
  void KeepTotalsOnly();
  struct Totals {
    // How each level loaded ended: the last outcome of each (a fail then a
    // revive and a win is a win); "" for the level on screen with none yet.
    std::map<std::string, long> levelOutcomes;
    std::map<std::string, long> broadcasts;
    long analytics = 0;
    long panels = 0;
    long coinChanges = 0;
    // Ads that were answered, by what the game asked for: asked, shown, not shown.
    long adsAsked = 0;
    long adsShown = 0;
    long adsNotShown = 0;
    long adsRewarded = 0;
    long adsUnasked = 0;  // shown by the SDK on its own (app-open)
  };
  // Totals with everything still kept counted in.
  Totals totals() const;
  // Levels seen since the start, including those folded into totals.
  size_t levelsStarted() const { return levelsStarted_; }
  // Paths of the panels on screen after the last frame.
  const std::set<std::string>& panelsOnScreen() const { return shownPanels_; }

 private:
  void OnBroadcast(const std::string& name);
  void OnAdNote(const FallbackAdsManager::RequestNote& note);
  void TrackLevel();
  void TrackPanels();
  void TrackAds();
  void TrackTram(Level& level);
  void TakePrefWrites();
  void SetOutcome(const std::string& outcome);
  std::string CauseThisFrame() const;
  std::string LedgerCause(int balance);
  static nlohmann::ordered_json PrefsJson(const std::set<std::string>& extraKeys);
  void FoldIntoTotals();

  std::vector<Timed> broadcasts_;
  std::vector<Timed> panels_;
  std::vector<Level> levels_;
  std::vector<CoinChange> coins_;
  std::vector<AdRequest> ads_;
  std::vector<std::string> subscribed_;
  bool current_ = false;
  engine::Ref<engine::GameObject> levelObject_;
  std::set<std::string> shownPanels_;
  bool overlayShowing_ = false;
  int balance_ = 0;
  long long ledgerSeen_ = 0;  // the last coin-ledger entry matched to a change
  int startBalance_ = 0;
  int frame_ = -1;  // the frame the notes below belong to
  std::vector<std::string> frameCauses_;
  bool totalsOnly_ = false;
  size_t levelsStarted_ = 0;
  Totals folded_;
  std::string framePress_;

  // Written from whichever thread logs an event or writes a preference.
  mutable std::mutex mutex_;
  std::vector<Timed> analytics_;
  std::vector<std::pair<std::string, std::optional<engine::PrefValue>>> prefWrites_;
  std::set<std::string> keysWritten_;
};

}  // namespace app
