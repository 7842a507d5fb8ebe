#include "app/RunRecorder.h"

#include "app/InputRecording.h"

#include <climits>
#include <cstdlib>

#include "ads/FallbackAdsManager.h"
#include "app/WatchedPrefsStore.h"
#include "economy/CoinLedger.h"
#include "flow/LevelManager.h"
#include "world/LevelRefrence.h"
#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/spline/TrackFollower.h"
#include "services/FirebaseManager.h"
#include "services/GameEventsManager.h"
#include "tram/TramPlayerManager.h"

namespace app {
namespace {

using Vantoro::BroadcastSystem::Action;
using Vantoro::BroadcastSystem::GameEventsManager;

constexpr const char* kCoinsKey = "coinsIndex";
// Real seconds an ad request may take to come on screen (loading included).
constexpr double kAdAnswerSeconds = 10;

// Turns an instance name back into a resource path: "Level 3(Clone)" becomes "LEVEL/Level 3", or
// "BONUSLEVELS/Level 3" for a bonus level. A name that is nothing but the suffix is kept, so the
// path never ends in an empty name.
std::string TemplateName(const engine::GameObject* level, bool bonus) {
  std::string name = level->name;
  const std::string clone = "(Clone)";
  if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return std::string(bonus ? "BONUSLEVELS/" : "LEVEL/") + name;
}

// Counts one answered request into `t`.
void CountAd(RunRecorder::Totals& t, const RunRecorder::AdRequest& a) {
  // Callers must leave out pending requests, because any asked one that is not "not shown" lands
  // in adsShown. An unasked ad raises adsUnasked and neither adsShown nor adsAsked, so adsAsked
  // stays the sum of adsShown and adsNotShown.
  if (!a.asked) ++t.adsUnasked;
  else if (a.outcome == "not shown") ++t.adsNotShown;
  else ++t.adsShown;
  if (a.asked) ++t.adsAsked;
  if (a.rewarded) ++t.adsRewarded;
}

}  // namespace

RunRecorder::RunRecorder() {
  balance_ = startBalance_ = engine::PlayerPrefs::GetInt(kCoinsKey, 0);
  ledgerSeen_ = std::atoll(engine::PlayerPrefs::GetString("CoinLedgerEntries", "0").c_str());
  Vantoro::Firebase::FirebaseManager::SetEventObserver([this](const std::string& name) {
    std::lock_guard lock(mutex_);
    analytics_.push_back({engine::Time::timeAsDouble, engine::Time::frameCount, name});
  });
  WatchedPrefsStore::SetObserver([this](const std::string& key, const std::optional<engine::PrefValue>& value) {
    std::lock_guard lock(mutex_);
    prefWrites_.emplace_back(key, value);
  });
  FallbackAdsManager::SetRequestWatcher([this](const FallbackAdsManager::RequestNote& note) { OnAdNote(note); });
  GameEventsManager::PopulateEvents();
  if (auto* events = GameEventsManager::gameEventsCollection())
    for (auto& e : *events) {
      std::string name = e->name;
      e->Subscribe(Action(this, "RunRecorder " + name, [this, name] { OnBroadcast(name); }));
      subscribed_.push_back(name);
    }
}

RunRecorder::~RunRecorder() {
  Vantoro::Firebase::FirebaseManager::SetEventObserver(nullptr);
  WatchedPrefsStore::SetObserver(nullptr);
  FallbackAdsManager::SetRequestWatcher(nullptr);
  if (auto* events = GameEventsManager::gameEventsCollection())
    for (auto& e : *events) e->Unsubscribe(Action(this, "RunRecorder " + e->name, nullptr));
}

// Runs during the broadcast, before AfterFrame has looked at the level. An outcome therefore goes
// to the level known from the last frame, even if the game replaces its object later in this
// frame.
void RunRecorder::OnBroadcast(const std::string& name) {
  broadcasts_.push_back({engine::Time::timeAsDouble, engine::Time::frameCount, name});
  if (name == "OnLevelComplete") SetOutcome("won");
  if (name == "OnLevelFail") SetOutcome("failed");
}

void RunRecorder::SetOutcome(const std::string& outcome) {
  // With no level open, levels_.back() would be a finished level or nothing at all, so the outcome
  // is dropped.
  if (!current_) return;
  Level& l = levels_.back();
  // A win or a fail says more than passing the end; a later one (a win after
  // a revive) says more than an earlier one.
  if (outcome == "reachedEnd" && !l.outcome.empty()) return;
  l.outcome = outcome;
  l.end = engine::Time::timeAsDouble;
}

void RunRecorder::NotePress(const std::string& what) {
  // An active input recording gets the same note, so that the press is kept with the recorded
  // input.
  if (InputRecording* r = InputRecording::active()) r->NotePress(what);
  framePress_ = what;
  frame_ = engine::Time::frameCount;
}

// Returns a copy, since another thread may append and reallocate the vector once the lock is
// released.
std::vector<RunRecorder::Timed> RunRecorder::analytics() const {
  std::lock_guard lock(mutex_);
  return analytics_;
}

size_t RunRecorder::analyticsCount() const {
  std::lock_guard lock(mutex_);
  return analytics_.size();
}

// The order matters. Coin writes come first, so they go to the level that was open when they were
// made and TrackLevel sees the new balance. Folding comes last, because it clears the event lists
// that CauseThisFrame searches.
void RunRecorder::AfterFrame() {
  TakePrefWrites();
  TrackLevel();
  TrackPanels();
  TrackAds();
  if (totalsOnly_) FoldIntoTotals();
}

// Takes effect at the next AfterFrame, whose fold also sweeps up everything gathered before the
// switch.
void RunRecorder::KeepTotalsOnly() { totalsOnly_ = true; }

void RunRecorder::FoldIntoTotals() {
  // The cause of a coin change is read off this frame's events, which have
  // been used by now.
  for (auto& b : broadcasts_) ++folded_.broadcasts[b.name];
  broadcasts_.clear();
  {
    std::lock_guard lock(mutex_);
    folded_.analytics += long(analytics_.size());
    analytics_.clear();
  }
  folded_.panels += long(panels_.size());
  panels_.clear();
  folded_.coinChanges += long(coins_.size());
  coins_.clear();
  // The open level is always the last element and stays behind. With three levels and one open,
  // indices 0 and 1 are counted and erased; with none open, all three go. Writing i + keep on the
  // left avoids subtracting from an unsigned size of zero.
  const size_t keep = current_ ? 1 : 0;
  for (size_t i = 0; i + keep < levels_.size(); ++i) ++folded_.levelOutcomes[levels_[i].outcome];
  levels_.erase(levels_.begin(), levels_.end() - long(keep));
  // These changes were already counted through coins_, and the level's coinsStart and coinsEnd do
  // not depend on the list.
  if (current_) levels_.back().coins.clear();
  // Ads that are pending or on screen must stay, because TrackAds and OnAdNote still look them up
  // to update them.
  std::erase_if(ads_, [this](const AdRequest& a) {
    if (a.outcome != "closed" && a.outcome != "not shown") return false;
    CountAd(folded_, a);
    return true;
  });
}

RunRecorder::Totals RunRecorder::totals() const {
  Totals t = folded_;
  // The level on screen counts by its outcome so far ("" while it has none).
  for (const Level& l : levels_) ++t.levelOutcomes[l.outcome];
  for (auto& b : broadcasts_) ++t.broadcasts[b.name];
  t.analytics += long(analyticsCount());
  t.panels += long(panels_.size());
  t.coinChanges += long(coins_.size());
  for (auto& a : ads_)
    if (a.outcome != "pending") CountAd(t, a);
  return t;
}

// The caller must hold mutex_, because analytics_ is read here; locking again inside would
// deadlock on a non-recursive mutex.
std::string RunRecorder::CauseThisFrame() const {
  const int frame = engine::Time::frameCount;
  std::string cause;
  auto add = [&](const std::vector<Timed>& list) {
    // Walks back from the newest entry and stops at the first one from another frame, putting each
    // name in front to restore the original order. Analytics "a", "b" and broadcast "c" in one
    // frame give "c, a, b".
    for (auto it = list.rbegin(); it != list.rend() && it->frame == frame; ++it)
      cause = it->name + (cause.empty() ? "" : ", " + cause);
  };
  add(analytics_);
  add(broadcasts_);
  // A press reaches the game two frames after it was fed (press, release).
  if (cause.empty() && !framePress_.empty() && frame - frame_ <= 3) cause = "press " + framePress_;
  return cause.empty() ? "unattributed" : cause;
}

std::string RunRecorder::LedgerCause(int balance) {
  // The ledger writes each change with the balance it made, in the same
  // write; the changes of one frame are matched to its entries in order.
  for (const CoinLedger::Entry& e : CoinLedger::Recent()) {
    if (e.number <= ledgerSeen_ || e.balance != balance) continue;
    ledgerSeen_ = e.number;
    return e.cause;
  }
  return "not through the ledger";
}

void RunRecorder::TakePrefWrites() {
  std::vector<std::pair<std::string, std::optional<engine::PrefValue>>> writes;
  {
    std::lock_guard lock(mutex_);
    writes.swap(prefWrites_);
    for (auto& [key, value] : writes)
      if (!key.empty()) keysWritten_.insert(key);
  }
  for (auto& [key, value] : writes) {
    if (!key.empty() && key != kCoinsKey) continue;
    int balance = 0;  // deleted: reads as the default again
    if (value) {
      const int* i = std::get_if<int>(&*value);
      if (!i) continue;  // written as another type: the game reads its default, as below
      balance = *i;
    }
    if (balance == balance_) continue;
    CoinChange c;
    c.time = engine::Time::timeAsDouble;
    c.frame = engine::Time::frameCount;
    c.balance = balance;
    c.change = int(std::clamp<long long>((long long)balance - balance_, INT_MIN, INT_MAX));
    {
      std::lock_guard lock(mutex_);
      c.trigger = CauseThisFrame();
    }
    c.cause = LedgerCause(balance);
    balance_ = balance;
    coins_.push_back(c);
    if (current_) levels_.back().coins.push_back(c);
  }
}

void RunRecorder::TrackLevel() {
  LevelManager* manager = LevelManager::Instance.get();
  engine::GameObject* level = manager ? manager->_currentLevel.get() : nullptr;
  // A level that went away reads null through its handle, as does the
  // manager's when no level followed (a damaged next level): both null is
  // a level gone, not the same level still on screen.
  if (current_ && (!level || levelObject_.get() != level)) {
    Level& l = levels_.back();
    if (l.outcome.empty()) {
      l.outcome = "left";
      l.end = engine::Time::timeAsDouble;
    }
    l.coinsEnd = balance_;
    current_ = false;
  }
  if (!current_ && level) {
    Level l;
    l.bonus = manager->_isLevelBonus;
    l.templateName = TemplateName(level, l.bonus);
    l.shownNumber = LevelManager::PlayingLevelNo();
    l.start = engine::Time::timeAsDouble;
    l.coinsStart = l.coinsEnd = balance_;
    levels_.push_back(std::move(l));
    ++levelsStarted_;
    levelObject_ = level;
    current_ = true;
  }
  if (!current_) return;
  levels_.back().coinsEnd = balance_;
  if (levels_.back().outcome.empty()) TrackTram(levels_.back());
  // Passing the level's end is read off the tram's place on the track.
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  auto* follower = tram ? tram->GetComponent<platform::spline::TrackFollower>() : nullptr;
  auto* ref = level->GetComponent<LevelRefrence>();
  if (follower && ref && follower->GetPercent() >= ref->EndTriggerValue) SetOutcome("reachedEnd");
}

// Finds the tram's index by matching the object's name, without its clone suffix, against the name
// in each entry's tree: "Tram_2(Clone)" matches "Tram_2". Without a match the level keeps its
// earlier values.
void RunRecorder::TrackTram(Level& l) {
  auto* trams = TramPlayerManager::Instance.get();
  engine::GameObject* tram = trams ? trams->MainTramPlayer.get() : nullptr;
  if (!tram) return;
  std::string name = tram->name;
  const std::string clone = "(Clone)";
  if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  for (size_t i = 0; i < trams->Trams.size(); ++i) {
    const auto& t = trams->Trams[i];
    // The object check has to come first, since value() throws on JSON that is not an object.
    if (t && t->tree.is_object() && t->tree.value("name", std::string()) == name) {
      l.tram = int(i);
      l.tramTemplate = t->path;
      return;
    }
  }
}

void RunRecorder::TrackPanels() {
  // A panel is a canvas on screen or a shown object right below one.
  std::set<std::string> now;
  if (auto* ui = engine::UiSystem::Find())
    for (engine::Canvas* c : ui->RootCanvasesInDrawOrder()) {
      engine::GameObject* root = c->gameObject();
      now.insert(root->Path());
      for (engine::GameObject* child : root->Children())
        if (child->activeSelf() && !child->destroyPending()) now.insert(child->Path());
    }
  // Only paths absent from the previous frame are logged, so a panel that stays open gives one
  // entry and one that is hidden and reopened gives another.
  for (auto& path : now)
    if (!shownPanels_.count(path)) panels_.push_back({engine::Time::timeAsDouble, engine::Time::frameCount, path});
  shownPanels_ = std::move(now);
}

void RunRecorder::TrackAds() {
  // Asked requests and their steps come from the ad flows' notes
  // (OnAdNote); one that no ad answered within a while was not shown.
  for (AdRequest& a : ads_)
    if (a.outcome == "pending" && engine::Time::unscaledTimeAsDouble - a.askedAt > kAdAnswerSeconds)
      a.outcome = "not shown";
  // A full-screen ad on screen answers the latest open request of its kind,
  // or was shown by the SDK unasked.
  platform::ads::AdOverlay* overlay = platform::ads::AdOverlayHost::Current();
  const bool showing = overlay != nullptr;
  // Acts only on the frame the overlay appears; otherwise an ad on screen for many frames would
  // claim an older pending request on each of them.
  if (showing && !overlayShowing_) {
    const std::string kind = platform::ads::IsRewardedFormat(overlay->format()) ? "rewarded" : "interstitial";
    AdRequest* answered = nullptr;
    for (auto it = ads_.rbegin(); it != ads_.rend() && !answered; ++it)
      if (it->outcome == "pending" && it->format == kind) answered = &*it;
    if (!answered) {
      AdRequest unasked;
      unasked.time = engine::Time::timeAsDouble;
      unasked.format = platform::ads::SettingsKey(overlay->format());
      unasked.asked = false;
      unasked.askedAt = engine::Time::unscaledTimeAsDouble;
      ads_.push_back(std::move(unasked));
      // The address is taken after push_back, which may move the elements.
      answered = &ads_.back();
    }
    answered->outcome = "shown";
  }
  if (!ads_.empty()) {
    // Only the newest shown entry is updated. While the overlay is up it can gain its reward; once
    // the overlay is gone the entry becomes "closed", and a later frame no longer picks it.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
      if (it->outcome != "shown") continue;
      if (showing && overlay->RewardGranted()) it->rewarded = true;
      if (!showing) it->outcome = "closed";
      break;
    }
  }
  overlayShowing_ = showing;
}

void RunRecorder::OnAdNote(const FallbackAdsManager::RequestNote& note) {
  using Step = FallbackAdsManager::RequestStep;
  if (note.step == Step::Asked) {
    AdRequest a;
    a.time = engine::Time::timeAsDouble;
    a.format = note.rewarded ? "rewarded" : "interstitial";
    a.askedAt = engine::Time::unscaledTimeAsDouble;
    a.request = note.request;
    ads_.push_back(std::move(a));
    return;
  }
  AdRequest* a = nullptr;
  // Searches from the newest entry and skips unasked ads, whose request number is just the default
  // 0.
  for (auto it = ads_.rbegin(); it != ads_.rend() && !a; ++it)
    if (it->asked && it->request == note.request) a = &*it;
  if (!a) return;
  switch (note.step) {
    case Step::Asked: break;
    case Step::NotShown:
      a->outcome = "not shown";
      a->reason = note.reason;
      break;
    case Step::Showed:
      // An ad may come up after TrackAds gave up on it: given up after 10 seconds and shown at 12,
      // it turns from "not shown" to "shown". A closed or failed one is not reopened.
      if (a->outcome == "pending" || a->outcome == "not shown") a->outcome = "shown";
      break;
    case Step::Rewarded: a->rewarded = true; break;
    case Step::Closed: a->outcome = "closed"; break;
    case Step::Failed: a->outcome = "failed"; break;
  }
}

}  // namespace app
