#pragma once
#include <vector>

#include "economy/CoinLedger.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"

class PickUpAnim;

// The coin balance ("coinsIndex") and what pays into it at the win panel:
// the fixed level reward ("LevelCompleteCoins", growing), the rewarded
// double reward, the store's rewarded free coins; and the interstitial on
// leaving the store. Rewards are paid only when an advertisement grants
// them.
class StoreManager : public engine::Component {
 public:
  // The manager of the loaded game scene; set in Awake.
  static inline engine::WorldRef<StoreManager> instance;

  static constexpr int kStartingLevelReward = 500;
  static constexpr int kLevelRewardGrowth = 150;
  static constexpr int kFreeCoins = 1000;
  // coinsText[kWinPanelBalance] is the balance shown on the win panel.
  static constexpr int kWinPanelBalance = 3;

  engine::Ref<PickUpAnim> _pickupAnim;
  // The balance as of the last CoinsUpdate; prices are compared with it.
  int totalCoins = 0;
  // Working copy of "LevelCompleteCoins".
  int levelCompleteCoins = 0;
  // Every balance display.
  std::vector<engine::Ref<engine::Text>> coinsText;
  // The win panel's coins earned in this level.
  engine::Ref<engine::Text> levelCompleteCoinsText;
  // The in-level counter of coins picked up.
  engine::Ref<engine::Text> GpCoinsText;
  // A free-coins advertisement was asked for during this store visit.
  bool AdWatchedInShop = false;

  // The stored balance ("coinsIndex", 0 when absent).
  static int Balance();
  // Adds to the stored balance through the coin ledger (a negative amount
  // takes away); the balance never goes below 0 nor wraps past the largest
  // int. Returns the new balance. Does not refresh the displays: call
  // CoinsUpdate.
  static int AddCoins(int amount, CoinCause cause);
  // Takes `price` from the stored balance when it holds that much, writing
  // `bought` (what the coins paid for) in the same write; false (and
  // nothing taken or written) otherwise.
  static bool SpendCoins(int price, CoinCause cause, const engine::PrefWrites& bought = {});

  // totalCoins = the stored balance, written into every balance display.
  void CoinsUpdate();
  // The win panel opened: pays the fixed reward of a normal level (the one
  // owed since the win, see below) and counts up the level's earnings and the
  // balance, then the coin burst.
  void LevelCompleteCoins();
  // What a win of the level being played owes, written with the level's
  // progress so that a kill before the win panel cannot lose it: the grown
  // "LevelCompleteCoins" and "LevelRewardOwed", the fixed reward to pay.
  // Nothing for a bonus level. `nextLevelIndex` and `completed` are the
  // progress being stored.
  static engine::PrefWrites OwedLevelReward(int nextLevelIndex, int completed);
  // Pays "LevelRewardOwed" and clears it, in one write: on the win panel, or
  // at the next launch when the game was killed before it. Returns the amount.
  static int PayOwedLevelReward();
  // The win panel's double-reward button.
  void DoubleReward();
  // The store's free-coins button.
  void RewardedAdCoins();
  // The store's back button.
  void ShopBackInterstitial();
  // Reward steps, run only from the reward-granted callbacks.
  void StoreRewardAfterWatchVideo();
  void DoubleRewardADDedAfterWatchVideo();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<StoreManager>& t);

 private:
  // The level's earnings: the fixed reward (normal levels) plus the cash
  // and coins collected.
  int LevelEarnings() const;
  void CountBalanceOnWinPanel(int from);
};
