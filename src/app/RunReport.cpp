#include "app/RunRecorder.h"

#include <climits>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/engine/prefs/PlayerPrefs.h"

// The run's report: what the recorder kept, written out as JSON and as the
// summary printed at the end of a run.

namespace app {
namespace {
// The preference keys the game keeps, read back into the report whether or
// not this run wrote them. Indexed keys are listed for the first indices.
std::vector<std::string> KnownPrefKeys() {
  std::vector<std::string> keys = {"LevelIndex",
                                   "BonusLevelIndex",
                                   "LevelCompleteFailNo",
                                   "levelRandomCheck",
                                   "levelBonusRandomCheck",
                                   "TramIndex",
                                   "coinsIndex",
                                   "LevelCompleteCoins",
                                   "LevelRewardOwed",
                                   "CashCollect",
                                   "CoinsCollect",
                                   "VibrateCheck",
                                   "sound",
                                   "music",
                                   "soundmuted",
                                   "musicmuted",
                                   "SessionCount",
                                   "FirstSession",
                                   "SESSION_COUNT",
                                   "stars",
                                   "InAppReview"};
  for (int i = 0; i < 16; ++i)
    for (const char* prefix : {"TramBuy", "MatBuy", "CustomMatBuy"}) keys.push_back(prefix + std::to_string(i));
  return keys;
}

// Game time to the tenth of a millisecond: enough to order events, and the
// same text on every run.
double Rounded(double t) { return std::round(t * 10000.0) / 10000.0; }

// Shared by broadcasts, analytics and panels, which all use the Timed shape. List order is kept.
nlohmann::ordered_json TimedJson(const std::vector<RunRecorder::Timed>& list) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  auto out = nlohmann::ordered_json::array();
  for (auto& t : list) out.push_back({{"time", Rounded(t.time)}, {"frame", t.frame}, {"name", t.name}});
  return out;
}

nlohmann::ordered_json CoinsJson(const std::vector<RunRecorder::CoinChange>& list) {
  auto out = nlohmann::ordered_json::array();
  for (auto& c : list)
    out.push_back({{"time", Rounded(c.time)},
                   {"frame", c.frame},
                   {"change", c.change},
                   {"balance", c.balance},
                   {"cause", c.cause},
                   {"trigger", c.trigger}});
  return out;
}

}  // namespace

nlohmann::ordered_json RunRecorder::PrefsJson(const std::set<std::string>& extraKeys) {
  // The set merges the written keys with the known ones, drops duplicates and sorts them, so the
  // output order does not depend on the order of writes.
  std::set<std::string> keys(extraKeys);
  for (auto& k : KnownPrefKeys()) keys.insert(k);
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& k : keys) {
    // Keys deleted during the run are still in the written set; they are skipped here because they
    // no longer have a value.
    if (!engine::PlayerPrefs::HasKey(k)) continue;
    // Each key holds one type; a read as another type gives the default back.
    if (int a = engine::PlayerPrefs::GetInt(k, INT_MIN); a == engine::PlayerPrefs::GetInt(k, INT_MAX)) {
      // Two reads with different defaults agree only if an int is really stored. A stored 5 gives
      // 5 twice, while a string gives INT_MIN and then INT_MAX. Even a stored INT_MIN is
      // recognised, which a single read could not tell from its default.
      out[k] = a;
    } else if (float f = engine::PlayerPrefs::GetFloat(k, NAN); !std::isnan(f)) {
      // NaN plays the same part for floats: getting a number back means that a float is stored.
      // What is neither int nor float is read as a string.
      out[k] = f;
    } else {
      out[k] = engine::PlayerPrefs::GetString(k, "");
    }
  }
  return out;
}

nlohmann::ordered_json RunRecorder::ToJson() const {
  nlohmann::ordered_json j;
  // The detailed lists are emptied after each frame in this mode, so the report is built from
  // counts and returns early without "levels", "panels" or "analyticsEvents" arrays.
  if (totalsOnly_) {
    // One snapshot serves all the counts. The level on screen is in levelsStarted but not in the
    // outcomes, so their sum can be one lower.
    const Totals t = totals();
    nlohmann::ordered_json outcomes = nlohmann::ordered_json::object();
    for (auto& [k, n] : t.levelOutcomes) outcomes[k.empty() ? "unfinished" : k] = n;
    nlohmann::ordered_json broadcasts = nlohmann::ordered_json::object();
    for (auto& [k, n] : t.broadcasts) broadcasts[k] = n;
    j["totals"] = {{"levelsStarted", levelsStarted_},
                   {"levelOutcomes", outcomes},
                   {"broadcastEvents", broadcasts},
                   {"analyticsEvents", t.analytics},
                   {"panelsShown", t.panels},
                   {"ads",
                    {{"asked", t.adsAsked},
                     {"shown", t.adsShown},
                     {"notShown", t.adsNotShown},
                     {"rewarded", t.adsRewarded},
                     {"unasked", t.adsUnasked}}},
                   {"coinChanges", t.coinChanges}};
    j["coins"] = {{"start", startBalance_}, {"end", balance_}};
    std::set<std::string> keys;
    {
      std::lock_guard lock(mutex_);
      // The keys are copied so that the store is read after the lock is released; the preference
      // observer takes the same mutex.
      keys = keysWritten_;
    }
    j["prefs"] = PrefsJson(keys);
    return j;
  }
  auto levels = nlohmann::ordered_json::array();
  for (size_t i = 0; i < levels_.size(); ++i) {
    const Level& l = levels_[i];
    // Only the last level can still be open, and only while current_ is set.
    const bool open = current_ && i + 1 == levels_.size();
    // Values that do not exist become null in the JSON: an end of -1 for a level without an
    // outcome, and a tram of -1 when none was found. A default-constructed json is null, hence the
    // paired constructors.
    levels.push_back({{"template", l.templateName},
                      {"bonus", l.bonus},
                      {"shownLevel", l.shownNumber},
                      {"start", Rounded(l.start)},
                      {"end", l.end < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(Rounded(l.end))},
                      {"outcome", l.outcome.empty() && open ? std::string("unfinished") : l.outcome},
                      {"coinsStart", l.coinsStart},
                      {"coinsEnd", l.coinsEnd},
                      {"coins", CoinsJson(l.coins)},
                      {"tram", l.tram < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(l.tram)},
                      {"tramTemplate", l.tramTemplate}});
  }
  j["levels"] = levels;
  j["broadcastEvents"] = TimedJson(broadcasts_);
  std::set<std::string> keys;
  {
    std::lock_guard lock(mutex_);
    // Reads analytics_ directly because analytics() would lock the mutex already held here. Taking
    // the keys under the same lock makes both come from one moment.
    j["analyticsEvents"] = TimedJson(analytics_);
    keys = keysWritten_;
  }
  j["panels"] = TimedJson(panels_);
  auto ads = nlohmann::ordered_json::array();
  for (auto& a : ads_) {
    // A request still pending when the report is made is written as "not shown"; the stored entry
    // stays pending and can still be answered if the run goes on.
    nlohmann::ordered_json entry = {{"time", Rounded(a.time)},
                                    {"format", a.format},
                                    {"asked", a.asked},
                                    {"outcome", a.outcome == "pending" ? std::string("not shown") : a.outcome},
                                    {"rewarded", a.rewarded}};
    // The field is present only when there is a reason, so readers must treat it as optional.
    if (!a.reason.empty()) entry["reason"] = a.reason;
    ads.push_back(std::move(entry));
  }
  j["ads"] = ads;
  // Start and end cover the whole run, including changes made between levels, which appear in no
  // level's own list.
  j["coins"] = {{"start", startBalance_}, {"end", balance_}, {"changes", CoinsJson(coins_)}};
  j["prefs"] = PrefsJson(keys);
  return j;
}

std::string RunRecorder::Summary() const {
  std::ostringstream out;
  if (totalsOnly_) {
    const Totals t = totals();
    out << "  levels played: " << levelsStarted_;
    // The separator begins as the opening bracket and turns into a comma after the first item,
    // giving for example " (failed 1, won 2)". With no items neither bracket is printed. The map
    // sorts the names.
    std::string sep = " (";
    for (auto& [k, n] : t.levelOutcomes) {
      out << sep << (k.empty() ? "unfinished" : k) << " " << n;
      sep = ", ";
    }
    out << (t.levelOutcomes.empty() ? "" : ")") << "\n";
    // The terminal gets one sum over all names; the count for each name is in the JSON.
    long broadcasts = 0;
    for (auto& [k, n] : t.broadcasts) broadcasts += n;
    out << "  broadcast events: " << broadcasts << ", analytics events: " << t.analytics
        << ", panels shown: " << t.panels << ", ads requested: " << t.adsAsked << "\n";
    out << "  coins: " << startBalance_ << " -> " << balance_ << " in " << t.coinChanges << " changes\n";
    return out.str();
  }
  out << "  levels played: " << levels_.size() << "\n";
  for (size_t i = 0; i < levels_.size(); ++i) {
    const Level& l = levels_[i];
    // A level without an outcome is the one still being played, since TrackLevel marks a level
    // that goes away as "left".
    std::string outcome = l.outcome.empty() ? "unfinished" : l.outcome;
    out << "    " << l.templateName << " (shown as level " << l.shownNumber << "): " << outcome << ", coins "
        << l.coinsStart << " -> " << l.coinsEnd << "\n";
  }
  // Groups the broadcasts by name, so a long run stays on one line: three events may read "3
  // (OnLevelComplete x1, OnLevelFail x2)".
  std::map<std::string, int> counts;
  for (auto& b : broadcasts_) ++counts[b.name];
  out << "  broadcast events: " << broadcasts_.size();
  std::string sep = " (";
  for (auto& [name, n] : counts) {
    out << sep << name << " x" << n;
    sep = ", ";
  }
  out << (counts.empty() ? "" : ")") << "\n";
  // The analytics count goes through the locking accessor, as events may still be arriving from
  // other threads.
  out << "  analytics events: " << analyticsCount() << ", panels shown: " << panels_.size()
      << ", ads requested: " << ads_.size() << "\n";
  out << "  coins: " << startBalance_ << " -> " << balance_ << " in " << coins_.size() << " changes\n";
  return out.str();
}

}  // namespace app
