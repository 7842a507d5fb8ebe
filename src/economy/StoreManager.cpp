#include "economy/StoreManager.h"

#include <charconv>
#include <string>

#include "ads/FallbackAdsManager.h"
#include "economy/EconomyLinks.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"
#include "services/TextCounter.h"
#include "economy/PickUpAnim.h"

using engine::PlayerPrefs;
using Vantoro::Firebase::FirebaseManager;

namespace {
constexpr float kCountDelay = 0.2f;  // seconds of game time
constexpr float kCountDuration = 1.f;

void Log(const std::string& name, const engine::Object* sender) {
  if (auto& fb = FirebaseManager::Main) fb->LogEvent(name, sender);
}

// The number a balance display shows; anything else reads as 0.
int ShownNumber(const engine::Ref<engine::Text>& t) {
  if (!t) return 0;
  const std::string& s = t->text;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops without an error at the first character that is no digit, so "12a" would give
  // 12; comparing the end pointer turns that into 0. Empty text and a number too large for int
  // come back as errors and give 0 too.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return v;
}

int LevelCash() { return PlayerPrefs::GetInt("CashCollect", 0); }
int LevelCoins() { return PlayerPrefs::GetInt("CoinsCollect", 0); }
bool BonusLevel() { return economy_links::BonusLevelPlaying(); }
}  // namespace

int StoreManager::Balance() { return CoinLedger::Balance(); }

int StoreManager::AddCoins(int amount, CoinCause cause) { return CoinLedger::Add(amount, cause); }

bool StoreManager::SpendCoins(int price, CoinCause cause, const engine::PrefWrites& bought) {
  return CoinLedger::Spend(price, cause, bought);
}

void StoreManager::Awake() { instance = this; }

void StoreManager::OnDestroy() {
  // A newer manager may have taken the place in its Awake before this one is destroyed; it must
  // not be cleared away.
  if (instance.get() == this) instance = nullptr;
}

void StoreManager::Start() {
  if (PlayerPrefs::GetInt("LevelCompleteCoins", 0) == 0) PlayerPrefs::SetInt("LevelCompleteCoins", kStartingLevelReward);
  levelCompleteCoins = PlayerPrefs::GetInt("LevelCompleteCoins", kStartingLevelReward);
  CoinLedger::Open();
  // A win whose panel never opened (the game was killed) is paid now.
  if (int paid = PayOwedLevelReward(); paid > 0)
    engine::Debug::Log("The reward of the last level won was owed; paid " + std::to_string(paid));
  CoinsUpdate();
}

void StoreManager::CoinsUpdate() {
  totalCoins = Balance();
  // Empty slots are skipped, not removed, because the win panel finds its display by position in
  // this list.
  for (auto& t : coinsText)
    if (t) t->SetText(std::to_string(totalCoins));
}

// With a fixed reward of 650, 40 cash and 10 coins, a normal level gives 700 and a bonus level 50.
// The cash and coins are read from the preferences at each call.
int StoreManager::LevelEarnings() const {
  int collected = LevelCash() + LevelCoins();
  return BonusLevel() ? collected : levelCompleteCoins + collected;
}

// The target is the balance at the moment of the call, so the payment has to be made first.
void StoreManager::CountBalanceOnWinPanel(int from) {
  // A list of three displays or fewer, or an empty fourth slot, means there is nothing to count
  // on.
  if (size_t(kWinPanelBalance) >= coinsText.size() || !coinsText[kWinPanelBalance]) return;
  StartCoroutine(Vantoro::TextCounter::DisplayTextSolo(coinsText[kWinPanelBalance], "", from, Balance(), "",
                                                       kCountDelay, kCountDuration, nullptr, nullptr));
}

engine::PrefWrites StoreManager::OwedLevelReward(int nextLevelIndex, int completed) {
  if (BonusLevel()) return {};
  int reward = PlayerPrefs::GetInt("LevelCompleteCoins", 0);
  if (reward <= 0) reward = kStartingLevelReward;
  if (nextLevelIndex >= 4 && (static_cast<long long>(completed) - 1) % 3 == 0) reward += kLevelRewardGrowth;
  return {{"LevelCompleteCoins", reward}, {"LevelRewardOwed", reward}};
}

int StoreManager::PayOwedLevelReward() {
  const int owed = PlayerPrefs::GetInt("LevelRewardOwed", 0);
  if (owed <= 0) return 0;
  // Paid and cleared in one write: never twice, never lost.
  CoinLedger::Add(owed, CoinCause::LevelReward, {{"LevelRewardOwed", 0}});
  return owed;
}

void StoreManager::LevelCompleteCoins() {
  int shownBefore = size_t(kWinPanelBalance) < coinsText.size() ? ShownNumber(coinsText[kWinPanelBalance]) : 0;
  if (!BonusLevel()) {
    if (PlayerPrefs::GetInt("LevelRewardOwed", 0) > 0) {
      // The win stored what it owes with the level's progress.
      levelCompleteCoins = PlayerPrefs::GetInt("LevelCompleteCoins", levelCompleteCoins);
      PayOwedLevelReward();
    } else {
      // A panel opened without a win stored (nothing owed): the reward as of now.
      for (auto& w : OwedLevelReward(PlayerPrefs::GetInt("LevelIndex", 0), PlayerPrefs::GetInt("LevelCompleteFailNo", 0)))
        if (w.first == "LevelCompleteCoins") levelCompleteCoins = std::get<int>(w.second);
      CoinLedger::Add(levelCompleteCoins, CoinCause::LevelReward, {{"LevelCompleteCoins", levelCompleteCoins}});
    }
  }
  // Cash and coins of a bonus level are in the balance already; so are
  // those of a normal level, which adds only its fixed reward here.
  int earned = LevelEarnings();
  engine::Ref<StoreManager> self = this;
  auto afterCount = [self, shownBefore] {
    if (!self) return;
    self->CountBalanceOnWinPanel(shownBefore);
    if (self->_pickupAnim) self->_pickupAnim->AnimateCoins();
  };
  if (!levelCompleteCoinsText) {
    engine::Debug::LogWarning("The win panel has no display of the coins earned");
    afterCount();
    return;
  }
  StartCoroutine(Vantoro::TextCounter::DisplayTextSolo(levelCompleteCoinsText, "", 0, earned, "", kCountDelay,
                                                       kCountDuration, nullptr, afterCount));
}

void StoreManager::DoubleReward() {
  economy_links::DoubleRewardAsked();
  std::string prefix = "level_" + std::to_string(PlayerPrefs::GetInt("LevelCompleteFailNo", 0)) + "_winpanel_2xreward_";
  Log(prefix + "Click", this);
  if (!FallbackAdsManager::Instance) return;
  engine::Ref<StoreManager> self = this;
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, [self, prefix] { Log(prefix + "Showed", self.get()); },
      [self, prefix] { Log(prefix + "Closed", self.get()); }, [self, prefix] { Log(prefix + "Failed", self.get()); },
      [self, prefix] {
        if (!self) return;
        self->DoubleRewardADDedAfterWatchVideo();
        Log(prefix + "Received", self.get());
      });
}

void StoreManager::DoubleRewardADDedAfterWatchVideo() {
  // One payment per win panel, however many grants arrive.
  engine::Button* button = economy_links::DoubleRewardButton();
  if (button && !button->interactable) return;
  if (button) button->SetInteractable(false);
  int from = size_t(kWinPanelBalance) < coinsText.size() ? ShownNumber(coinsText[kWinPanelBalance]) : 0;
  const int earned = LevelEarnings();
  AddCoins(earned, CoinCause::DoubleReward);
  totalCoins = Balance();
  CountBalanceOnWinPanel(from);
  // "COINS EARNED" counts on to the doubled amount.
  if (levelCompleteCoinsText)
    StartCoroutine(Vantoro::TextCounter::DisplayTextSolo(levelCompleteCoinsText, "", earned, 2 * earned, "",
                                                         kCountDelay, kCountDuration, nullptr, nullptr));
}

void StoreManager::RewardedAdCoins() {
  // Set when the advertisement is asked for, not when it is granted; the next ShopBackInterstitial
  // uses it up.
  AdWatchedInShop = true;
  Log("store_free_coins_click", this);
  if (!FallbackAdsManager::Instance) return;
  engine::Ref<StoreManager> self = this;
  FallbackAdsManager::Instance->ShowRewarded(
      -1, true, [self] { Log("store_free_coins_Showed", self.get()); },
      [self] { Log("store_free_coins_Closed", self.get()); }, [self] { Log("store_free_coins_Failed", self.get()); },
      [self] {
        if (!self) return;
        self->StoreRewardAfterWatchVideo();
        Log("store_free_coins_Received", self.get());
      });
}

void StoreManager::StoreRewardAfterWatchVideo() {
  AddCoins(kFreeCoins, CoinCause::FreeCoins);
  CoinsUpdate();
}

void StoreManager::ShopBackInterstitial() {
  // Asking for a rewarded advertisement excuses the player from one interstitial. The flag is
  // cleared here, so the next press of back is judged afresh.
  if (AdWatchedInShop) {
    AdWatchedInShop = false;
    return;
  }
  bool showAd = false;
  if (auto& fb = FirebaseManager::Main) {
    // A failed read counts as off, whatever it left in showAd; the interstitial needs an explicit
    // true.
    if (!fb->TryGetBool("StoreBackAd", showAd)) showAd = false;
  }
  if (!showAd || !FallbackAdsManager::Instance) return;
  engine::Ref<StoreManager> self = this;
  FallbackAdsManager::Instance->ShowInterstitial(
      0, true, [self] { Log("Shop_Back_MainMenuInterstitial_Showed", self.get()); }, nullptr,
      [self] { Log("Shop_Back_MainMenuInterstitial_Closed", self.get()); },
      [self] { Log("Shop_Back_MainMenuInterstitial_Failed", self.get()); });
}

void StoreManager::Reflect(engine::TypeBuilder<StoreManager>& t) {
  t.field<&StoreManager::_pickupAnim>()
      .field<&StoreManager::coinsText>()
      .field<&StoreManager::levelCompleteCoinsText>()
      .field<&StoreManager::GpCoinsText>()
      .op<&StoreManager::CoinsUpdate>()
      .op<&StoreManager::LevelCompleteCoins>()
      .op<&StoreManager::DoubleReward>()
      .op<&StoreManager::RewardedAdCoins>()
      .op<&StoreManager::ShopBackInterstitial>();
}

TL_REGISTER_TYPE(StoreManager)
