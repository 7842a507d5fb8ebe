#include "economy/CoinLedger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;
using engine::PrefWrites;

namespace {

// The balance is stored as an int and the four totals as decimal text; a total stored as another
// type is read back as damage.
constexpr const char* kBalanceKey = "coinsIndex";
constexpr const char* kStartKey = "CoinLedgerStart";
constexpr const char* kCreditsKey = "CoinLedgerCredits";
constexpr const char* kSpendsKey = "CoinLedgerSpends";
constexpr const char* kEntriesKey = "CoinLedgerEntries";
constexpr const char* kRecentKey = "CoinLedgerRecent";

// A text no ledger value can hold: tells "not text" from any stored text.
const std::string kNotText("\x01not text", 9);

// Held across the whole read, repair and write. It is not recursive, so a method that holds it
// must not call another that locks.
std::mutex& LedgerMutex() {
  static std::mutex m;
  return m;
}

std::string Quoted(const std::string& s) {
  constexpr size_t kShown = 40;
  return "\"" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "\"";
}

// The ledger as stored, with what is wrong with it.
struct State {
  bool present = false;  // any ledger key exists
  long long start = 0, credits = 0, spends = 0, entries = 0;
  std::vector<CoinLedger::Entry> recent;
  std::string damage;     // why the ledger cannot be trusted; empty when sound
  bool recentDamaged = false;
  int balance = 0;        // the stored balance as the game reads it
  bool balanceKey = false;
  // The balance key holds no whole number (a damaged type, a value out of
  // range): it reads as 0, which is no known balance.
  bool balanceDamaged = false;
  std::optional<long long> balanceText;  // what a damaged balance still says, when it says a count
};

// A whole number ≥ 0 written as decimal text; `what` names what is wrong.
std::optional<long long> ReadCount(const char* key, std::string& what) {
  // A missing key is checked first, so that the message can tell it from a value of the wrong
  // type.
  if (!PlayerPrefs::HasKey(key)) {
    what = "\"" + std::string(key) + "\" is missing";
    return std::nullopt;
  }
  std::string text = PlayerPrefs::GetString(key, kNotText);
  if (text == kNotText) {
    what = "\"" + std::string(key) + "\" holds a value that is not text";
    return std::nullopt;
  }
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "12a" stops at the a, and a value too large for long
  // long sets ec. Both are refused.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    what = "\"" + std::string(key) + "\" holds " + Quoted(text) + ", not a whole number";
    return std::nullopt;
  }
  if (v < 0) {
    what = "\"" + std::string(key) + "\" holds " + text + ", below 0";
    return std::nullopt;
  }
  return v;
}

std::vector<CoinLedger::Entry> ParseRecent(const std::string& text, bool& damaged) {
  std::vector<CoinLedger::Entry> out;
  damaged = false;
  // No text means no changes yet, which is not damage.
  if (text.empty()) return out;
  // With exceptions turned off, bad JSON gives a discarded value, which the array test below also
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) {
    damaged = true;
    return out;
  }
  for (const auto& e : j) {
    if (!e.is_object() || !e.contains("n") || !e["n"].is_number_integer() || !e.contains("cause") ||
        !e["cause"].is_string() || !e.contains("change") || !e["change"].is_number_integer() ||
        !e.contains("balance") || !e["balance"].is_number_integer()) {
      // One malformed entry discards the whole list, including the entries already read.
      damaged = true;
      return {};
    }
    out.push_back({e["n"].get<long long>(), e["cause"].get<std::string>(), e["change"].get<long long>(),
                   e["balance"].get<long long>()});
  }
  return out;
}

// Writes the four names that ParseRecent requires; a name changed on one side only would make
// every stored list count as damaged.
std::string RecentText(const std::vector<CoinLedger::Entry>& recent) {
  nlohmann::json j = nlohmann::json::array();
  for (const auto& e : recent) j.push_back({{"n", e.number}, {"cause", e.cause}, {"change", e.change}, {"balance", e.balance}});
  return j.dump();
}

State Read() {
  State s;
  s.balanceKey = PlayerPrefs::HasKey(kBalanceKey);
  s.balance = PlayerPrefs::GetInt(kBalanceKey, 0);
  s.balanceDamaged = s.balanceKey && s.balance == 0 && PlayerPrefs::GetInt(kBalanceKey, 1) == 1;
  if (s.balanceDamaged) {
    std::string what;
    if (auto v = ReadCount(kBalanceKey, what)) s.balanceText = v;
    const float f = PlayerPrefs::GetFloat(kBalanceKey, -1.f);
    if (!s.balanceText && std::isfinite(f) && f >= 0) s.balanceText = (long long)f;
  }
  for (const char* key : {kStartKey, kCreditsKey, kSpendsKey, kEntriesKey})
    if (PlayerPrefs::HasKey(key)) s.present = true;
  if (!s.present) return s;
  struct {
    const char* key;
    long long* out;
  } counts[] = {{kStartKey, &s.start}, {kCreditsKey, &s.credits}, {kSpendsKey, &s.spends}, {kEntriesKey, &s.entries}};
  for (auto& c : counts) {
    std::string what;
    if (auto v = ReadCount(c.key, what))
      *c.out = *v;
    else if (s.damage.empty())
      s.damage = what;
  }
  s.recent = ParseRecent(PlayerPrefs::GetString(kRecentKey, ""), s.recentDamaged);
  return s;
}

// What the balance should be: start 100, credits 50 and spends 30 give 120.
long long Expected(const State& s) { return s.start + s.credits - s.spends; }

// Brings a missing or damaged ledger, or a balance below 0, to a sound state
// and returns the writes that store it. The balance keeps its coins.
PrefWrites Repair(State& s) {
  PrefWrites writes;
  bool rebase = false;
  if (s.balanceDamaged) {
    // Of what is still known, the larger is kept: a player never loses coins
    // to a damaged value.
    const bool ledgerSound = s.present && s.damage.empty() && Expected(s) >= 0;
    long long keep = 0;
    std::string from = "nothing else is known, so it starts again from 0";
    if (ledgerSound) {
      keep = Expected(s);
      from = "its ledger's " + std::to_string(keep) + " coins are kept";
    }
    if (s.balanceText && *s.balanceText > keep) {
      keep = *s.balanceText;
      from = "the " + std::to_string(keep) + " coins it still reads as are kept";
    }
    keep = std::min<long long>(keep, INT_MAX);
    engine::PlayerErrors::Report(engine::ErrorEffect::Degrades, engine::PlayerPrefs::StoreDescription(),
                                 "the coin balance \"coinsIndex\" is damaged; " + from);
    s.balance = int(keep);
    s.balanceDamaged = false;
    writes.emplace_back(kBalanceKey, s.balance);
    if (!ledgerSound || Expected(s) != keep) rebase = true;
  } else if (s.balance < 0) {
    engine::Debug::LogWarning("CoinLedger: the stored balance \"coinsIndex\" is " + std::to_string(s.balance) +
                              ", below 0; it holds no coins and is set to 0, and the ledger starts again from 0");
    s.balance = 0;
    writes.emplace_back(kBalanceKey, 0);
    rebase = true;
  } else if (!s.present) {
    // A save from before the ledger, or a first run.
    rebase = true;
  } else if (!s.damage.empty()) {
    engine::Debug::LogWarning("CoinLedger: the ledger is damaged (" + s.damage +
                              "); it starts again from the stored balance of " + std::to_string(s.balance) +
                              " coins, which keeps every coin");
    rebase = true;
  }
  if (rebase) {
    s.start = s.balance;
    s.credits = s.spends = 0;
    if (!s.damage.empty()) s.entries = 0;
    s.damage.clear();
    s.present = true;
    writes.emplace_back(kStartKey, std::to_string(s.start));
    writes.emplace_back(kCreditsKey, std::to_string(s.credits));
    writes.emplace_back(kSpendsKey, std::to_string(s.spends));
    writes.emplace_back(kEntriesKey, std::to_string(s.entries));
  }
  if (s.recentDamaged) {
    engine::Debug::LogWarning("CoinLedger: \"CoinLedgerRecent\" is unreadable; the list of recent changes starts again");
    s.recent.clear();
    s.recentDamaged = false;
    writes.emplace_back(kRecentKey, RecentText(s.recent));
  }
  return writes;
}

// Records `change` (already bounded) on top of a repaired state and writes it
// with everything else in one go.
bool Record(State& s, long long change, CoinCause cause, PrefWrites writes, const PrefWrites& alongside) {
  // The callers keep this sum between 0 and INT_MAX, which makes the casts to int below lossless.
  const long long balance = s.balance + change;
  if (change > 0) s.credits += change;
  // Spends are summed as positive amounts: a change of -30 adds 30.
  if (change < 0) s.spends += -change;
  // A change of 0 gets no entry, yet repairs and the alongside values are still written.
  if (change != 0) {
    ++s.entries;
    s.recent.push_back({s.entries, CoinCauseName(cause), change, balance});
    // Drops the oldest entries; the 17th change pushes out the first.
    if (s.recent.size() > size_t(CoinLedger::kRecentEntries))
      s.recent.erase(s.recent.begin(), s.recent.end() - CoinLedger::kRecentEntries);
    writes.emplace_back(kBalanceKey, int(balance));
    writes.emplace_back(kCreditsKey, std::to_string(s.credits));
    writes.emplace_back(kSpendsKey, std::to_string(s.spends));
    writes.emplace_back(kEntriesKey, std::to_string(s.entries));
    writes.emplace_back(kRecentKey, RecentText(s.recent));
  } else if (!s.balanceKey) {
    writes.emplace_back(kBalanceKey, int(balance));
  }
  // These come last, after the repairs and the new totals.
  writes.insert(writes.end(), alongside.begin(), alongside.end());
  if (writes.empty()) return true;
  if (!PlayerPrefs::SetAll(writes)) {
    engine::Debug::LogError("CoinLedger: the change of " + std::to_string(change) + " coins (" + CoinCauseName(cause) +
                            ") could not be stored; the balance stays " + std::to_string(s.balance));
    return false;
  }
  // Moved on only after the store accepts the write, because Add returns this value.
  s.balance = int(balance);
  return true;
}

}  // namespace

// These names are stored in the recent list, so renaming one leaves older entries under the old
// name.
const char* CoinCauseName(CoinCause cause) {
  switch (cause) {
    case CoinCause::Fare: return "fare";
    case CoinCause::Penalty: return "penalty";
    case CoinCause::Coin: return "coin";
    case CoinCause::BigCoin: return "bigCoin";
    case CoinCause::GoldCart: return "goldCart";
    case CoinCause::LevelReward: return "levelReward";
    case CoinCause::DoubleReward: return "doubleReward";
    case CoinCause::FreeCoins: return "freeCoins";
    case CoinCause::TramPurchase: return "tramPurchase";
    case CoinCause::MaterialPurchase: return "materialPurchase";
  }
  return "unknown";
}

// Takes no lock and repairs nothing, so a stored negative balance is returned as it is.
int CoinLedger::Balance() { return PlayerPrefs::GetInt(kBalanceKey, 0); }

int CoinLedger::Add(int amount, CoinCause cause, const PrefWrites& alongside) {
  std::lock_guard lock(LedgerMutex());
  State s = Read();
  PrefWrites writes = Repair(s);
  // Widened before adding, as two ints could overflow. With 30 coins, -50 gives -20, which is
  // raised to 0, so the change recorded is -30.
  long long target = (long long)s.balance + amount;
  if (target < 0) target = 0;
  if (target > INT_MAX) target = INT_MAX;
  Record(s, target - s.balance, cause, std::move(writes), alongside);
  return s.balance;
}

bool CoinLedger::Spend(int price, CoinCause cause, const PrefWrites& alongside) {
  if (price < 0) {
    engine::Debug::LogWarning("CoinLedger: refused a price below 0 (" + std::to_string(price) + ", " +
                              CoinCauseName(cause) + ")");
    return false;
  }
  std::lock_guard lock(LedgerMutex());
  State s = Read();
  PrefWrites writes = Repair(s);
  // Leaves before Record, so any repair made above is dropped too and is worked out again at the
  // next call.
  if (s.balance < price) return false;
  return Record(s, -(long long)price, cause, std::move(writes), alongside);
}

void CoinLedger::Open() {
  std::lock_guard lock(LedgerMutex());
  State s = Read();
  // Must be taken before Repair, which marks the ledger as present.
  const bool fresh = !s.present;
  PrefWrites writes = Repair(s);
  if (!s.balanceKey) writes.emplace_back(kBalanceKey, s.balance);
  if (!writes.empty() && !PlayerPrefs::SetAll(writes)) {
    engine::Debug::LogError("CoinLedger: the ledger could not be stored; it is set up again at the next change");
    return;
  }
  if (fresh && s.balance > 0)
    engine::Debug::Log("CoinLedger: started at the stored balance of " + std::to_string(s.balance) + " coins");
  // Repair leaves a plain disagreement alone. Later changes move both sides equally, so a balance
  // that is 20 too high stays 20 too high and is reported at each Open.
  if (Expected(s) != s.balance) {
    engine::Debug::LogWarning("CoinLedger: the stored balance of " + std::to_string(s.balance) +
                              " coins disagrees with its ledger (" + std::to_string(Expected(s)) +
                              "): \"coinsIndex\" was changed outside the ledger");
  }
}

LedgerCheck CoinLedger::Check() {
  std::lock_guard lock(LedgerMutex());
  State s = Read();
  // Filled in before the ledger is judged, so a damaged one still returns the totals that could be
  // read.
  LedgerCheck c{false, s.start, s.credits, s.spends, s.balance, ""};
  if (!s.present) {
    // Nothing contradicts the balance yet, so this passes, with the start that Repair would
    // choose.
    c.balanced = true;
    c.start = s.balance;
    c.detail = "no ledger yet: it starts at the stored balance of " + std::to_string(s.balance);
    return c;
  }
  if (!s.damage.empty()) {
    c.detail = "the ledger is damaged: " + s.damage;
    return c;
  }
  c.balanced = Expected(s) == s.balance;
  c.detail = "start " + std::to_string(s.start) + " + credits " + std::to_string(s.credits) + " - spends " +
             std::to_string(s.spends) + " = " + std::to_string(Expected(s)) + (c.balanced ? " = " : " but ") +
             "stored " + std::to_string(s.balance) + " after " + std::to_string(s.entries) + " changes";
  // The balance after the last recorded change shows whether the stored one moved since then.
  if (!c.balanced && !s.recent.empty()) {
    const Entry& last = s.recent.back();
    c.detail += "; last recorded: #" + std::to_string(last.number) + " " + last.cause + " " +
                std::to_string(last.change) + " -> " + std::to_string(last.balance);
  }
  return c;
}

std::vector<CoinLedger::Entry> CoinLedger::Recent() {
  std::lock_guard lock(LedgerMutex());
  bool damaged = false;
  // The damage flag is dropped here: an unreadable list comes back empty.
  return ParseRecent(PlayerPrefs::GetString(kRecentKey, ""), damaged);
}
