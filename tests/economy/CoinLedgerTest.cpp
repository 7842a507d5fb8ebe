#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "economy/CoinLedger.h"
#include "flow/TramCustomManager.h"
#include "flow/LevelManager.h"
#include "flow/TramScreensFixture.h"
#include "flow/UiManager.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/physics/Collider.h"
#include "world/BigBonusCoinEffect.h"
#include "world/BonusCurrencyPickUp.h"
#include "world/CoinCollision.h"
#include "world/PassengerSystem.h"

using engine::LogType;
using engine::PlayerPrefs;

namespace {

// Puts all four terms of the sum into the failure text, so a reader can see which side is off.
std::string Explain(const LedgerCheck& c) {
  return c.detail + " (start " + std::to_string(c.start) + ", credits " + std::to_string(c.credits) + ", spends " +
         std::to_string(c.spends) + ", stored " + std::to_string(c.stored) + ")";
}

// Every writer of the balance in the real game scene, one after another, as
// a player's session would reach them.
class CoinLedgerGameTest : public TramScreensTest {
 protected:
  // The steps hand the new object one of the tram's colliders through OnTriggerEnter, so nothing
  // has to be driven into it and its position doesn't matter to the outcome.
  engine::GameObject* Spawn(const std::string& path) {
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    EXPECT_TRUE(prefab) << path;
    return prefab ? engine::Instantiate(prefab, engine::Vector3(40, 1, 40), engine::Quaternion{}) : nullptr;
  }
  // Each kind of pick-up is given a different child of the tram: "Coin Catcher" for coins, "Bonus
  // Catcher" for the big coin and "Col Front" for the gold cart.
  engine::Collider* Catcher(const char* name) {
    return PlayerTram()->transform()->Find(name)->gameObject()->GetComponent<engine::Collider>();
  }
  // Showing the panel is not what is relied on for the payment here; the explicit
  // LevelCompleteCoins call credits the level reward.
  void OpenWinPanel() {
    UiManager::Instance->mainMenu->SetActive(false);
    UiManager::Instance->LevelComplete->SetActive(true);
    StoreManager::instance->LevelCompleteCoins();
  }
};

// The steps share one session and their order matters: the material purchase carries on from the
// screen the tram purchase leaves, and each step starts from the balance of the one before. After
// the first, 5000 - 500 leaves 4500 coins.
TEST_F(CoinLedgerGameTest, EveryWriterOfTheBalanceRecordsItsCause) {
  LoadGame(5000);  // a balance from before the ledger
  ASSERT_TRUE(StoreManager::instance);
  LedgerCheck opened = CoinLedger::Check();
  EXPECT_TRUE(opened.balanced) << Explain(opened);
  EXPECT_EQ(opened.start, 5000);

  struct Step {
    const char* cause;
    std::function<void()> act;
    // The expected signed change; 0 means it isn't known in advance.
    long long change;
  };
  const int reward = PlayerPrefs::GetInt("LevelCompleteCoins", 0);
  // A reward of 0 would read as "not known" in the table and silently skip the amount check for
  // both reward steps.
  ASSERT_GT(reward, 0);
  const Step steps[] = {
      {"tramPurchase",
       [&] {
         OpenSelection();
         Tap("Next Tram Button");
         SelectionManager::instance->TramBuy(500);
       },
       -500},
      {"materialPurchase",
       [&] {
         Tap("Unlock Ok Button");
         Seconds(0.6);
         ASSERT_TRUE(Tap("Material Tile 1"));
         TramCustomManager::instance->TramMatBuy(TramCustomManager::MaterialPrice(1));
       },
       -TramCustomManager::MaterialPrice(1)},
      {"coin",
       [&] {
         auto* row = Spawn("PICKUPS/Coin Row");
         row->transform()->GetChild(0)->gameObject()->GetComponent<CoinCollision>()->OnTriggerEnter(
             Catcher("Coin Catcher"));
         Seconds(0.5);
       },
       1},
      {"bigCoin",
       [&] {
         Spawn("PICKUPS/Big Coin")->GetComponent<BigBonusCoinEffect>()->OnTriggerEnter(Catcher("Bonus Catcher"));
         Frames(2);
       },
       0},  // the amount is the template's; filled in below
      {"goldCart",
       [&] {
         Spawn("PICKUPS/Gold Cart")->GetComponent<BonusCurrencyPickUp>()->OnTriggerEnter(Catcher("Col Front"));
         Frames(2);
       },
       0},
      {"fare",
       [&] {
         // Fare and penalty go through the same EndAnim call; the sign of CashCollect decides
         // which cause is recorded.
         PlayerPrefs::SetInt("CashCollect", 30);
         PassengerSystem::Instance->EndAnim();
         Seconds(1.5);
       },
       30},
      {"penalty",
       [&] {
         PlayerPrefs::SetInt("CashCollect", -40);
         PassengerSystem::Instance->EndAnim();
         Seconds(1.5);
       },
       -40},
      {"levelReward", [&] { OpenWinPanel(); }, reward},
      {"doubleReward",
       [&] {
         // The doubled amount also takes in the cash and coins collected in the level. Clearing
         // both, after the fare and penalty steps used CashCollect, leaves exactly the level
         // reward to be paid.
         PlayerPrefs::SetInt("CashCollect", 0);
         PlayerPrefs::SetInt("CoinsCollect", 0);
         StoreManager::instance->DoubleReward();
         // DoubleReward only asks for an ad; the coins come when it is watched. Requests pile up
         // over the session, so the newest is the last one.
         ads->Watch(ads->requests.size() - 1);
       },
       reward},
      {"freeCoins",
       [&] {
         StoreManager::instance->RewardedAdCoins();
         ads->Watch(ads->requests.size() - 1);
       },
       StoreManager::kFreeCoins},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cause);
    const int before = Coins();
    // Recent() is capped at kRecentEntries, so counting entries this way works only while the
    // session is shorter than the cap.
    const size_t entriesBefore = CoinLedger::Recent().size();
    s.act();
    auto recent = CoinLedger::Recent();
    // Two writes for one event, or a write that goes round the ledger, both fail here.
    ASSERT_EQ(recent.size(), entriesBefore + 1) << "one change, one entry";
    EXPECT_EQ(recent.back().cause, s.cause);
    // For the steps listed with 0 the amount is checked only against the difference in the
    // balance, below.
    if (s.change != 0) {
      EXPECT_EQ(recent.back().change, s.change);
    }
    EXPECT_EQ(recent.back().change, Coins() - before);
    EXPECT_EQ(recent.back().balance, Coins());
    LedgerCheck c = CoinLedger::Check();
    EXPECT_TRUE(c.balanced) << Explain(c);
  }
  // What was bought is owned: the purchase and the unlock were one write.
  EXPECT_TRUE(SelectionManager::IsTramOwned(1));
  EXPECT_TRUE(TramCustomManager::IsMaterialUnlocked(1));
  LedgerCheck end = CoinLedger::Check();
  EXPECT_EQ(end.start, 5000);
  // The whole session has to add up from the balance it began with, not just each step on its own.
  EXPECT_EQ(end.start + end.credits - end.spends, Coins());
}

// These tests need no scene: they set up the preferences and call the ledger themselves.
class CoinLedgerTest : public GameTest {};

// The floor at 0, the cap at the largest int, refused spends: the ledger
// records what really happened, and a refused spend writes nothing at all.
TEST_F(CoinLedgerTest, SpendingNeverGoesBelowZeroAndTheRecordIsWhatReallyChanged) {
  struct Case {
    const char* what;
    int balance;
    bool spend;  // else add
    int amount;
    bool ok;
    int after;
    long long recorded;  // 0: no entry
  } cases[] = {
      {"spend all", 300, true, 300, true, 0, -300},
      {"spend more than there is", 299, true, 300, false, 299, 0},
      {"spend below 0", 300, true, -5, false, 300, 0},
      {"penalty larger than the balance", 100, false, -250, true, 0, -100},
      {"penalty on nothing", 0, false, -10, true, 0, 0},
      {"credit up to the largest int", INT_MAX - 10, false, 1000, true, INT_MAX, 10},
      {"smallest int", 5, false, INT_MIN, true, 0, -5},
      {"nothing", 40, false, 0, true, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("coinsIndex", c.balance);
    CoinLedger::Open();
    bool ok = true;
    if (c.spend)
      ok = CoinLedger::Spend(c.amount, CoinCause::TramPurchase, {{"TramBuy3", 1}});
    else
      EXPECT_EQ(CoinLedger::Add(c.amount, CoinCause::Penalty), c.after);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", -1), c.after);
    if (c.spend) {
      EXPECT_EQ(PlayerPrefs::HasKey("TramBuy3"), c.ok) << "bought only when paid";
    }
    auto recent = CoinLedger::Recent();
    if (c.recorded == 0) {
      EXPECT_TRUE(recent.empty());
    } else {
      ASSERT_EQ(recent.size(), 1u);
      EXPECT_EQ(recent[0].change, c.recorded);
    }
    LedgerCheck check = CoinLedger::Check();
    EXPECT_TRUE(check.balanced) << Explain(check);
  }
  engine::PlayerErrors::SetOutput(nullptr);
  engine::PlayerErrors::Clear();
}

// Entries are numbered from 1 and the oldest are dropped first. With 5 more than the list holds,
// numbers 1 to 5 are gone and the front is number 6, while the stored entry count and the totals
// still cover them.
TEST_F(CoinLedgerTest, KeepsOnlyTheLastChangesButCountsThemAll) {
  PlayerPrefs::SetInt("coinsIndex", 0);
  for (int i = 0; i < CoinLedger::kRecentEntries + 5; ++i) CoinLedger::Add(i + 1, CoinCause::Coin);
  auto recent = CoinLedger::Recent();
  ASSERT_EQ(recent.size(), size_t(CoinLedger::kRecentEntries));
  EXPECT_EQ(recent.front().number, 6);
  EXPECT_EQ(recent.back().number, CoinLedger::kRecentEntries + 5);
  EXPECT_EQ(PlayerPrefs::GetString("CoinLedgerEntries", ""), std::to_string(CoinLedger::kRecentEntries + 5));
  EXPECT_TRUE(CoinLedger::Check().balanced);
}

// A save from before the ledger, and a first run.
TEST_F(CoinLedgerTest, ASaveWithoutALedgerStartsItAtTheStoredBalance) {
  // Here -1 stands for a first run: the balance key is not written at all, and the ledger has to
  // start at 0.
  for (int saved : {1234, -1}) {
    SCOPED_TRACE(saved);
    PlayerPrefs::DeleteAll();
    if (saved >= 0) PlayerPrefs::SetInt("coinsIndex", saved);
    const int balance = saved >= 0 ? saved : 0;
    // Check runs before Open on purpose: with no ledger stored it must treat the balance as the
    // start and still write nothing.
    LedgerCheck before = CoinLedger::Check();
    EXPECT_TRUE(before.balanced) << Explain(before);
    EXPECT_EQ(before.start, balance);
    EXPECT_FALSE(PlayerPrefs::HasKey("CoinLedgerStart")) << "a check only reads";

    CoinLedger::Open();
    EXPECT_TRUE(PlayerPrefs::HasKey("coinsIndex"));
    EXPECT_EQ(PlayerPrefs::GetString("CoinLedgerStart", ""), std::to_string(balance));
    // From 1234 this gives 1244 and then 1239 after the spend; on a first run, 10 and then 5.
    EXPECT_EQ(CoinLedger::Add(10, CoinCause::Fare), balance + 10);
    EXPECT_TRUE(CoinLedger::Spend(5, CoinCause::MaterialPurchase));
    LedgerCheck after = CoinLedger::Check();
    EXPECT_TRUE(after.balanced) << Explain(after);
    EXPECT_EQ(after.start, balance);
    EXPECT_EQ(after.credits, 10);
    EXPECT_EQ(after.spends, 5);
    EXPECT_EQ(after.stored, balance + 5);
  }
}

// A damaged value is named in a warning; the ledger starts again from the
// stored balance, which keeps every coin, and works on from there.
TEST_F(CoinLedgerTest, ADamagedLedgerIsReportedAndStartsAgainFromTheBalance) {
  struct Case {
    // Only a label for the trace; the preference that gets damaged is named inside the damage
    // function.
    const char* key;
    std::function<void()> damage;
    const char* named;  // in the check's detail and the warning
  } cases[] = {
      {"credits not a number", [] { PlayerPrefs::SetString("CoinLedgerCredits", "12abc"); }, "\"12abc\", not a whole number"},
      {"spends below 0", [] { PlayerPrefs::SetString("CoinLedgerSpends", "-5"); }, "\"CoinLedgerSpends\" holds -5, below 0"},
      {"start empty", [] { PlayerPrefs::SetString("CoinLedgerStart", ""); }, "\"CoinLedgerStart\" holds \"\""},
      {"start past 64 bits", [] { PlayerPrefs::SetString("CoinLedgerStart", "99999999999999999999"); },
       "not a whole number"},
      {"entries not text", [] { PlayerPrefs::SetInt("CoinLedgerEntries", 7); }, "\"CoinLedgerEntries\" holds a value that is not text"},
      {"credits missing", [] { PlayerPrefs::DeleteKey("CoinLedgerCredits"); }, "\"CoinLedgerCredits\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each row starts from a sound ledger of 700 + 50 = 750, so the one damaged value is all that
    // can upset the check.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("coinsIndex", 700);
    CoinLedger::Add(50, CoinCause::Coin);
    c.damage();

    // Check only reports the damage; the repair is left to Open, which must name the same value in
    // its warning.
    LedgerCheck damaged = CoinLedger::Check();
    EXPECT_FALSE(damaged.balanced);
    EXPECT_NE(damaged.detail.find(c.named), std::string::npos) << damaged.detail;

    // Clearing the log first proves that the warnings come from this Open.
    log.Clear();
    CoinLedger::Open();
    EXPECT_TRUE(log.Contains(LogType::Warning, c.named));
    EXPECT_TRUE(log.Contains(LogType::Warning, "starts again from the stored balance of 750 coins"));
    EXPECT_EQ(CoinLedger::Balance(), 750) << "no coin lost";
    LedgerCheck repaired = CoinLedger::Check();
    EXPECT_TRUE(repaired.balanced) << Explain(repaired);
    // The new start is 750 and not the 700 the old ledger began with: the earlier credit of 50 is
    // now part of the starting balance.
    EXPECT_EQ(repaired.start, 750);
    EXPECT_EQ(CoinLedger::Add(5, CoinCause::Coin), 755);
    EXPECT_TRUE(CoinLedger::Check().balanced);
  }
}

// Damage outside the totals: the recent list is only for diagnostics, a
// balance below 0 holds no coins, a balance changed behind the ledger's back
// is reported and never absorbed.
TEST_F(CoinLedgerTest, OtherDamageIsReportedWithoutLosingCoins) {
  PlayerPrefs::SetInt("coinsIndex", 100);
  CoinLedger::Add(20, CoinCause::Fare);
  // JSON cut off in the middle, so the list can't be parsed while the totals stay intact.
  PlayerPrefs::SetString("CoinLedgerRecent", "[{\"n\":");
  {
    log.Clear();
    // 100 + 20 + 1 = 121. The credit goes through in spite of the broken list, which begins again
    // with this one entry.
    EXPECT_EQ(CoinLedger::Add(1, CoinCause::Coin), 121);
    EXPECT_TRUE(log.Contains(LogType::Warning, "\"CoinLedgerRecent\" is unreadable"));
    LedgerCheck c = CoinLedger::Check();
    EXPECT_TRUE(c.balanced) << Explain(c);
    EXPECT_EQ(c.credits, 21) << "the totals were sound and are kept";
    EXPECT_EQ(CoinLedger::Recent().size(), 1u);
  }

  // The ledger still adds up to 100 + 21 = 121, so Check must name both numbers.
  PlayerPrefs::SetInt("coinsIndex", 150);  // not through the ledger
  LedgerCheck outside = CoinLedger::Check();
  EXPECT_FALSE(outside.balanced);
  EXPECT_EQ(outside.stored, 150);
  EXPECT_NE(outside.detail.find("121 but stored 150"), std::string::npos) << outside.detail;
  {
    log.Clear();
    // Open warns but changes neither side; unlike a damaged total, a plain mismatch doesn't
    // restart the ledger.
    CoinLedger::Open();
    EXPECT_TRUE(log.Contains(LogType::Warning, "disagrees with its ledger"));
    EXPECT_FALSE(CoinLedger::Check().balanced) << "the difference stays visible";
  }

  // A negative balance is corrected, and afterwards the ledger has to agree with the new 0, so the
  // earlier mismatch no longer shows.
  PlayerPrefs::SetInt("coinsIndex", -30);
  {
    log.Clear();
    CoinLedger::Open();
    EXPECT_TRUE(log.Contains(LogType::Warning, "below 0; it holds no coins and is set to 0"));
    EXPECT_EQ(CoinLedger::Balance(), 0);
    LedgerCheck c = CoinLedger::Check();
    EXPECT_TRUE(c.balanced) << Explain(c);
  }
}

// A balance whose stored value is damaged (the wrong type, as a broken type
// tag reads) would read as 0 and be written back as 0: the larger of what is
// still known is kept instead, and the player is told.
TEST_F(CoinLedgerTest, ADamagedBalanceKeepsTheLargerKnownValue) {
  struct Case {
    const char* what;
    bool ledger;                   // the ledger knew 2331 coins
    std::function<void()> damage;  // what is left in "coinsIndex"
    int kept;
  };
  const Case cases[] = {
      {"unreadable, the ledger knows", true, [] { PlayerPrefs::SetString("coinsIndex", "\x01\x02"); }, 2331},
      {"a smaller count as text", true, [] { PlayerPrefs::SetString("coinsIndex", "2000"); }, 2331},
      {"a larger count of another type", true, [] { PlayerPrefs::SetFloat("coinsIndex", 2400.f); }, 2400},
      {"unreadable, no ledger", false, [] { PlayerPrefs::SetString("coinsIndex", "coins"); }, 0},
  };
  std::vector<std::string> said;
  engine::PlayerErrors::SetOutput([&](const std::string& line) { said.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    engine::PlayerErrors::Clear();
    said.clear();
    if (c.ledger) {
      PlayerPrefs::SetInt("coinsIndex", 2000);
      CoinLedger::Open();
      CoinLedger::Add(331, CoinCause::Fare);
    }
    c.damage();
    log.Clear();
    CoinLedger::Open();
    EXPECT_EQ(CoinLedger::Balance(), c.kept);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("warning: ")) << said[0];
    EXPECT_NE(said[0].find("the coin balance \"coinsIndex\" is damaged; "), std::string::npos) << said[0];
    EXPECT_EQ(CoinLedger::Add(1, CoinCause::Coin), c.kept + 1);
    LedgerCheck check = CoinLedger::Check();
    EXPECT_TRUE(check.balanced) << Explain(check);
  }
  engine::PlayerErrors::SetOutput(nullptr);
  engine::PlayerErrors::Clear();
}

}  // namespace
