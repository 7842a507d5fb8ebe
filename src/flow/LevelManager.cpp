#include "flow/LevelManager.h"

#include <limits>

#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Transform.h"
#include "world/LevelRefrence.h"

using engine::PlayerPrefs;

namespace {
// An absent key is a fresh install. A stored value below 1 names no
// template, and would leave every load without a level: it reads as 1.
int ReadIndex(const char* key) {
  if (!PlayerPrefs::HasKey(key)) return 1;
  int v = PlayerPrefs::GetInt(key, 0);
  if (v > 0) return v;
  engine::Debug::LogWarning(std::string("Stored \"") + key + "\" is " + std::to_string(v) + "; playing from 1");
  return 1;
}
}  // namespace

int LevelManager::CurrentLevelIndex() const { return ReadIndex("LevelIndex"); }
void LevelManager::SetCurrentLevelIndex(int v) { PlayerPrefs::SetInt("LevelIndex", v); }
int LevelManager::CurrentBonusLevelIndex() const { return ReadIndex("BonusLevelIndex"); }
void LevelManager::SetCurrentBonusLevelIndex(int v) { PlayerPrefs::SetInt("BonusLevelIndex", v); }

std::string LevelManager::LevelPath(int index) { return "LEVEL/Level " + std::to_string(index); }
std::string LevelManager::BonusLevelPath(int index) { return "BONUSLEVELS/BLevel " + std::to_string(index); }

namespace {
int NextCount(int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; }
}  // namespace

int LevelManager::PlayingLevelNo() { return NextCount(PlayerPrefs::GetInt("LevelCompleteFailNo", 0)); }

void LevelManager::StoreNextLevel(bool alsoBonus) { StoreNextLevel(alsoBonus, nullptr); }

void LevelManager::StoreNextLevel(bool alsoBonus, ProgressWrites alongside) {
  const int nextIndex = NextCount(ReadIndex("LevelIndex"));
  const int completed = PlayingLevelNo();
  engine::PrefWrites progress{{"LevelIndex", nextIndex}, {"LevelCompleteFailNo", completed}};
  if (alsoBonus) progress.emplace_back("BonusLevelIndex", NextCount(ReadIndex("BonusLevelIndex")));
  if (alongside)
    for (auto& w : alongside(nextIndex, completed)) progress.push_back(std::move(w));
  if (!PlayerPrefs::SetAll(progress)) engine::Debug::LogWarning("The level's progress could not be stored");
}

// Bonus levels fall on 4, 9, 14 and so on; the lower bound is needed because -1 - 4 is also a
// multiple of 5.
bool LevelManager::CanShowBonusLevel(int levelNo) { return levelNo >= 4 && (levelNo - 4) % 5 == 0; }
bool LevelManager::CanShowTryTramPopUp(int levelNo) { return levelNo > 2 && levelNo % 4 == 3; }

void LevelManager::RandomLevelGenerator() {
  // At index 31 the marker is stored. From then on the marker alone decides, since a drawn index
  // from 2 to 29 would no longer pass the first test.
  if (CurrentLevelIndex() > kNormalLevels && !PlayerPrefs::HasKey("levelRandomCheck"))
    PlayerPrefs::SetInt("levelRandomCheck", 1);
  // Levels 1 and 30 are never drawn.
  if (PlayerPrefs::HasKey("levelRandomCheck")) SetCurrentLevelIndex(engine::Random::Range(2, kNormalLevels));
}

void LevelManager::RandomBonusLevelGenerator() {
  // Here the marker is set on reaching 6; the exclusive upper bound of 7 then keeps template 6 in
  // the draw.
  if (CurrentBonusLevelIndex() > kBonusLevels - 1 && !PlayerPrefs::HasKey("levelBonusRandomCheck"))
    PlayerPrefs::SetInt("levelBonusRandomCheck", 1);
  if (PlayerPrefs::HasKey("levelBonusRandomCheck"))
    SetCurrentBonusLevelIndex(engine::Random::Range(1, kBonusLevels + 1));
}

void LevelManager::LoadLevelAssets() {
  PlayerPrefs::DeleteKey("CoinsCollect");
  int n = PlayingLevelNo();
  std::string path;
  if (CanShowBonusLevel(n)) {
    path = BonusLevelPath(CurrentBonusLevelIndex());
    _isLevelBonus = true;
  } else {
    RandomLevelGenerator();
    path = LevelPath(CurrentLevelIndex());
    _isLevelBonus = false;
  }
  auto prefab = engine::Resources::Load<engine::Prefab>(path);
  if (!prefab) {
    engine::PlayerErrors::Report(engine::ErrorEffect::Stops, engine::Resources::Root() + "/" + path + ".json",
                                 "the level template is missing or damaged; no level is built");
    return;
  }
  _currentLevel = engine::Instantiate(prefab);
  // A level whose tram has no track to run on cannot be played: said in
  // every build, rather than a level that never starts.
  auto* ref = _currentLevel ? _currentLevel->GetComponent<LevelRefrence>() : nullptr;
  auto* track = ref ? ref->splineComputer.get() : nullptr;
  const std::string why = !_currentLevel ? std::string()
                          : !track       ? std::string("the level has no track")
                                         : track->Unplayable();
  if (!why.empty())
    engine::PlayerErrors::Report(engine::ErrorEffect::Stops, engine::Resources::Root() + "/" + path + ".json",
                                 "the level cannot be played: " + why);
}

void LevelManager::Awake() { Instance = this; }
void LevelManager::Start() { LoadLevelAssets(); }
void LevelManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
  t.field<&LevelManager::_isLevelBonus>()
      .op<&LevelManager::LoadLevelAssets>()
      .op<&LevelManager::RandomLevelSet>()
      .op<&LevelManager::RandomBonusLevelSet>()
      // The level must exist before the cameras and the tram look for it.
      .executionOrder(-300);
  ReflectInterstitials(t);
}

TL_REGISTER_TYPE(LevelManager)
