#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

// Keeps the player's level progress, picks the level template to play and
// builds it when the game scene starts, and decides when bonus levels and
// the try-tram offer come.
class LevelManager : public engine::Component {
 public:
  static inline engine::Ref<LevelManager> Instance;

  engine::Ref<engine::GameObject> _currentLevel;
  bool _isLevelBonus = false;
  // A double reward was asked for on this win panel (the next control's
  // interstitial reads it).
  bool AdWatchedIn2xReward = false;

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
  static bool CanShowBonusLevel(int levelNo);
  static bool CanShowTryTramPopUp(int levelNo);
  void RandomLevelGenerator();
  void RandomBonusLevelGenerator();
  void RandomLevelSet() { RandomLevelGenerator(); }
  void RandomBonusLevelSet() { RandomBonusLevelGenerator(); }

  // Resource paths of the templates.
  static std::string LevelPath(int index);
  static std::string BonusLevelPath(int index);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<LevelManager>& t);
};
