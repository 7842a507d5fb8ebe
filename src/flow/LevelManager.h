#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/prefs/PrefsStore.h"
#include "platform/engine/core/WorldLocal.h"

// Keeps the player's level progress, picks the level template to play and
// builds it when the game scene starts, and decides when bonus levels and
// the try-tram offer come.
class LevelManager : public engine::Component {
 public:
  static inline engine::WorldRef<LevelManager> Instance;

  engine::Ref<engine::GameObject> _currentLevel;
  bool _isLevelBonus = false;
  // A double reward was asked for on this win panel (the next control's
  // interstitial reads it).
  bool AdWatchedIn2xReward = false;
  // The exclusion lists last read for the win, fail and pause interstitials.
  std::vector<int64_t> _firebaseWinExcludLevelList, _firebaseFailExcludLevelList, _firebasePauseExcludLevelList;

  static constexpr int kNormalLevels = 30;
  static constexpr int kBonusLevels = 6;

  // "LevelIndex" / "BonusLevelIndex"; a stored 0 or no key reads as 1.
  int CurrentLevelIndex() const;
  void SetCurrentLevelIndex(int v);
  int CurrentBonusLevelIndex() const;
  void SetCurrentBonusLevelIndex(int v);

  void LoadLevelAssets();
  // The number of the level being played: one past the stored
  // "LevelCompleteFailNo", which a damaged save may hold at any int value;
  // it saturates instead of overflowing.
  static int PlayingLevelNo();
  // Moves the player on by one level after a win or a skip: the next level,
  // the count of levels played and, when `alsoBonus`, the bonus level are
  // stored in one write, so a crash between them cannot leave one moved
  // without the others. Counts stop at the top of the int range.
  static void StoreNextLevel(bool alsoBonus);
  // The same, with `alongside` (a win's owed reward) in the same write.
  // `alongside` is made from the next level index and counter being stored.
  using ProgressWrites = engine::PrefWrites (*)(int nextLevelIndex, int completed);
  static void StoreNextLevel(bool alsoBonus, ProgressWrites alongside);
  static bool CanShowBonusLevel(int levelNo);
  static bool CanShowTryTramPopUp(int levelNo);
  void RandomLevelGenerator();
  void RandomBonusLevelGenerator();
  void RandomLevelSet() { RandomLevelGenerator(); }
  void RandomBonusLevelSet() { RandomBonusLevelGenerator(); }

  // Resource paths of the templates.
  static std::string LevelPath(int index);
  static std::string BonusLevelPath(int index);

  // Level interstitials (LevelInterstitials.cpp): on leaving the win panel,
  // after a fail and on pausing, each behind its remote switch, its list of
  // excluded levels and the gap timer.
  void DiplayNextLevelInterstitialAd();
  void DiplayLevelFailInterstitialAd();
  void DiplayLevelPauseInterstitialAd();
  // The interstitial unit tier of the shown level number: 1-4.
  int AdIndexBasedOnCurrentLevel() const;
  static int AdIndexForLevel(int shownLevel);
  // That tier when an ad of its unit is loaded, else -1.
  int LoadedAdIndex() const;
  void LoadNextAd();
  // A ";"-separated list of level numbers; empty pieces are skipped, and a
  // piece that is not a number drops the whole list (no level excluded).
  static bool ParseLevelList(const std::string& text, std::vector<int64_t>& out);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<LevelManager>& t);
  static void ReflectInterstitials(engine::TypeBuilder<LevelManager>& t);

 private:
  void LevelInterstitial(const char* switchKey, std::vector<int64_t>& excluded, const char* openedEvent);
};
