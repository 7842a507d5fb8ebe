/*
 * Opens pages outside the game through UrlOpener. The privacy address is passed in by the caller,
 * while the store and more-games addresses come from the settings, and an empty setting ends in a
 * warning instead of an opened page.
 */
#include "flow/GamePlay.h"

#include "flow/GamePlayParts.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"

// Links out of the game: privacy policy, store listing, more games.

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using namespace gameplay_parts;

void GamePlay::PrivacyPolicyLink(const std::string& privacyPolicyURL) {
  platform::device::UrlOpener::OpenURL(privacyPolicyURL);
}

// Joins the configured store address, the details path and this app's identifier. It does not test
// the setting itself, so ReteUs checks for an empty one before calling.
std::string GamePlay::StoreListingUrl() {
  std::string store = engine::Settings::GetString("links.store", "");
  return store + "/store/apps/details?id=" + engine::Application::identifier();
}

void GamePlay::ReteUs() {
  if (engine::Settings::GetString("links.store", "").empty())
    return Debug::LogWarning("No store address in the settings (links.store)");
  platform::device::UrlOpener::OpenURL(StoreListingUrl());
}

void GamePlay::MoreGames() {
  std::string url = engine::Settings::GetString("links.moreGames", "");
  if (url.empty()) return Debug::LogWarning("No more-games address in the settings (links.moreGames)");
  platform::device::UrlOpener::OpenURL(url);
}
