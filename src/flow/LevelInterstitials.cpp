#include <cerrno>
#include <cstdlib>
#include <string>

#include "ads/AdManager.h"
#include "ads/FallbackAdsManager.h"
#include "flow/LevelManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/CustomQualitySettings.h"
#include "services/FirebaseManager.h"

using engine::Debug;
using Vantoro::AdMob::AdManager;
using Vantoro::Firebase::FirebaseManager;

namespace {

// A remote switch that cannot be read (remote configuration not ready, or
// a value that is not a boolean) is off.
bool RemoteSwitch(const std::string& key) {
  bool on = false;
  if (!FirebaseManager::Main) return false;
  return FirebaseManager::Main->TryGetBool(key, on) && on;
}

}  // namespace

// Reads level numbers separated by semicolons: " 3;;7 " gives 3 and 7, since blanks are trimmed
// and empty pieces skipped. One bad piece, as in "3;7x", empties the list and returns false, so a
// half-read list is never used. Empty text is a valid empty list.
bool LevelManager::ParseLevelList(const std::string& text, std::vector<int64_t>& out) {
  out.clear();
  size_t start = 0;
  // The loop also runs with start equal to the size, for the empty piece after a final semicolon;
  // start then becomes size + 1 and ends it.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    size_t a = piece.find_first_not_of(" \t");
    size_t b = piece.find_last_not_of(" \t");
    piece = a == std::string::npos ? "" : piece.substr(a, b - a + 1);
    if (!piece.empty()) {
      char* stop = nullptr;
      // strtoll sets errno on overflow but does not clear it, so an older error would reject a
      // good number.
      errno = 0;
      long long v = std::strtoll(piece.c_str(), &stop, 10);
      // Rejects, in turn, a number out of range, a piece without digits and a piece with something
      // after the digits.
      if (errno != 0 || stop == piece.c_str() || *stop != '\0') {
        out.clear();
        return false;
      }
      out.push_back(v);
    }
    start = end + 1;
  }
  return true;
}

void LevelManager::LevelInterstitial(const char* switchKey, std::vector<int64_t>& excluded, const char* openedEvent) {
  if (!RemoteSwitch(switchKey)) return;
  // "LevelWinAd" has its list under "LevelWinAdExclude".
  const std::string listKey = std::string(switchKey) + "Exclude";
  std::string text;
  if (FirebaseManager::Main && FirebaseManager::Main->TryGetString(listKey, text)) {
    if (!ParseLevelList(text, excluded))
      Debug::LogWarning("Remote \"" + listKey + "\" is not a list of level numbers; no level is excluded");
  } else {
    // A list that cannot be fetched excludes nothing, and numbers from an earlier call must not
    // linger.
    excluded.clear();
  }
  auto* quality = CustomQualitySettings::instance.get();
  if (!quality || !quality->IsIntersitalAdTimerDeactive) return;
  // The list is compared with CurrentLevelIndex, not with PlayingLevelNo, which the ad index
  // helpers use.
  const int64_t level = CurrentLevelIndex();
  for (int64_t n : excluded)
    if (n == level) return;
  FallbackAdsManager* ads = FallbackAdsManager::Instance.get();
  if (!ads) return Debug::LogWarning(std::string("No ad flows in this scene for the ") + openedEvent);
  engine::Ref<LevelManager> self(this);
  std::string event = openedEvent;
  // Next and Retry reload the scene in the same click: the ad answers after
  // this manager is gone, and both callbacks use only process-wide services.
  ads->ShowInterstitial(
      0, true,
      ads::AcrossScenes{[self, event] {
        // Once the manager is gone self.get() gives null, and the event is still logged.
        if (FirebaseManager::Main) FirebaseManager::Main->LogEvent(event, self.get());
      }},
      {},
      ads::AcrossScenes{[] {
        if (CustomQualitySettings::instance) CustomQualitySettings::instance->StartIntersitialTimer();
      }},
      {});
}

void LevelManager::DiplayNextLevelInterstitialAd() {
  // The player has just watched a rewarded ad for the double coins.
  if (AdWatchedIn2xReward) {
    // Cleared as it is used, so one rewarded ad spares the player one interstitial.
    AdWatchedIn2xReward = false;
    return;
  }
  LevelInterstitial("LevelWinAd", _firebaseWinExcludLevelList, "LevelWin_Interstitial_Showed");
}

void LevelManager::DiplayLevelFailInterstitialAd() {
  LevelInterstitial("LevelFailAd", _firebaseFailExcludLevelList, "LevelFail_Interstitial_Showed");
}

void LevelManager::DiplayLevelPauseInterstitialAd() {
  LevelInterstitial("LevelPauseAd", _firebasePauseExcludLevelList, "LevelPause_Interstitial_Showed");
}

// Upper bounds are inclusive: level 5 gives 1, 6 gives 2, 20 gives 3 and 21 gives 4.
int LevelManager::AdIndexForLevel(int n) {
  if (n <= 5) return 1;
  if (n <= 10) return 2;
  if (n <= 20) return 3;
  return 4;
}

int LevelManager::AdIndexBasedOnCurrentLevel() const {
  // The shown level number: the levels played to an end so far, plus this one.
  return AdIndexForLevel(PlayingLevelNo());
}

// Gives the level's index only if that ad is ready, and -1 otherwise, also when there is no ad
// manager.
int LevelManager::LoadedAdIndex() const {
  int tier = AdIndexBasedOnCurrentLevel();
  return AdManager::Main && AdManager::Main->IsInterstitialAvailable(tier) ? tier : -1;
}

void LevelManager::LoadNextAd() {
  if (AdManager::Main) AdManager::Main->LoadInterstitialAd(AdIndexBasedOnCurrentLevel(), {}, {}, {});
}

void LevelManager::ReflectInterstitials(engine::TypeBuilder<LevelManager>& t) {
  t.field<&LevelManager::AdWatchedIn2xReward>()
      .op<&LevelManager::DiplayNextLevelInterstitialAd>()
      .op<&LevelManager::DiplayLevelFailInterstitialAd>()
      .op<&LevelManager::DiplayLevelPauseInterstitialAd>()
      .op<&LevelManager::LoadNextAd>();
}
