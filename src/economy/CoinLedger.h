#pragma once
#include <string>
#include <vector>

#include "platform/engine/prefs/PrefsStore.h"

// Why the coin balance changed.
enum class CoinCause {
  Fare,              // passengers' fares banked at the drop-off
  Penalty,           // the fares went below nothing (pedestrian hits)
  Coin,              // a small coin taken
  BigCoin,           // a big bonus coin
  GoldCart,          // a gold cart
  LevelReward,       // the fixed reward of a won level
  DoubleReward,      // the win panel's rewarded double reward
  FreeCoins,         // the store's rewarded free coins
  TramPurchase,      // a tram bought with coins
  MaterialPurchase,  // a tram material bought with coins
};

// The name a cause is recorded under, e.g. "fare", "tramPurchase".
const char* CoinCauseName(CoinCause cause);

// What CoinLedger::Check found: balanced when start + credits - spends equals
// the stored balance and the ledger is readable. `detail` says what was
// compared, or what is wrong.
struct LedgerCheck { bool balanced; long long start; long long credits; long long spends; long long stored; std::string detail; };

// The one place the coin balance ("coinsIndex") changes. Every change is
// recorded with its cause beside the balance, in the same preferences write,
// so a crash or a kill leaves the balance and its totals agreeing:
//   "CoinLedgerStart"    the balance the ledger started from
//   "CoinLedgerCredits"  everything added since
//   "CoinLedgerSpends"   everything taken since
//   "CoinLedgerEntries"  how many changes were recorded
//   "CoinLedgerRecent"   the last few changes (JSON), for diagnostics
// The totals are decimal text, so they never wrap.
//
// A save from before the ledger starts it at the stored balance. A damaged
// ledger value (not a whole number, or below 0) is reported with a warning
// and the ledger starts again from the stored balance: the balance itself is
// never changed because of its ledger. A stored balance below 0 holds no
// coins: it is set to 0, with a warning, when the ledger opens.
//
// The balance never goes below 0 nor past the largest int; what is recorded
// is the change actually made. Main thread.
class CoinLedger {
 public:
  struct Entry {
    long long number = 0;  // 1 for the first change recorded
    std::string cause;
    long long change = 0;  // > 0 credit, < 0 spend
    long long balance = 0;  // after the change
  };
  // How many changes "CoinLedgerRecent" keeps.
  static constexpr int kRecentEntries = 16;

  // The stored balance ("coinsIndex", 0 when absent).
  static int Balance();
  // Adds `amount` (a negative amount takes away, down to 0) and records it.
  // `alongside` is written in the same write (e.g. the level's coin count).
  // Returns the new balance; the old one, with an error logged, when the
  // store refused the write.
  static int Add(int amount, CoinCause cause, const engine::PrefWrites& alongside = {});
  // Takes `price` (≥ 0) when the stored balance holds that much, writing
  // `alongside` (e.g. what was bought) in the same write. False, with
  // nothing taken or written, otherwise.
  static bool Spend(int price, CoinCause cause, const engine::PrefWrites& alongside = {});
  // Makes sure the balance key and the ledger exist and are sound (see
  // above); a balance that disagrees with its ledger is reported.
  static void Open();
  // Compares the ledger with the stored balance; reads only.
  static LedgerCheck Check();
  // The last changes recorded, oldest first.
  static std::vector<Entry> Recent();
};
