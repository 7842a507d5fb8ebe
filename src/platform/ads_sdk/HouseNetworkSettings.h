#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/AdValues.h"
#include "platform/engine/content/NamedEnum.h"

namespace platform::ads {

// How the house network behaves for one ad format. Of all requests,
// `failureRate` fail with a network error; of the others, `fillRate` are
// filled and the rest come back with no fill.
struct FormatSettings {
  double fillRate = 0.9;
  double failureRate = 0.02;
  int latencyMs = 300;
  // Revenue per thousand impressions, in the network's currency.
  double ecpm = 1.0;
  // Full-screen formats: seconds of real time before the reward (rewarded
  // kinds) or the close control (the others, at the latest).
  double countdownSeconds = 5.0;
  // Interstitial and app-open ads may be closed this long after opening.
  double closeDelaySeconds = 2.0;
  // Rewarded kinds: what the player earns.
  Reward reward{"coins", 1.0};
};

// One of the game's own promotions served by the house network.
struct Promotion {
  std::string title;
  std::string colour;  // "#rrggbb", fills the picture area when it has no picture
  // The promotion's poster: a sprite's resource path ("Ads/Art/harbour_ferries"),
  // or empty for the colour alone.
  std::string picture;
};

enum class ConsentGeography { Eea, NotEea };
inline constexpr std::array<std::string_view, 2> kConsentGeographyNames = {"eea", "notEea"};

struct HouseNetworkSettings {
  std::array<FormatSettings, kAllAdFormats.size()> formats = Defaults();
  std::string currencyCode = "USD";
  int initializationLatencyMs = 200;
  // Where the desktop player is taken to be for consent purposes (debug
  // settings of a consent request override it).
  ConsentGeography consentGeography = ConsentGeography::NotEea;
  int consentLatencyMs = 150;
  std::vector<Promotion> promotions = DefaultPromotions();

  FormatSettings& operator[](AdFormat f) { return formats[size_t(f)]; }
  const FormatSettings& operator[](AdFormat f) const { return formats[size_t(f)]; }

  // Reads the "ads" section of content/settings.json. Missing keys keep
  // their defaults; bad values are reported as warnings and keep theirs.
  static HouseNetworkSettings FromJson(const nlohmann::json& j);
  static std::array<FormatSettings, kAllAdFormats.size()> Defaults();
  static std::vector<Promotion> DefaultPromotions();
};

}  // namespace platform::ads

namespace engine {
ENGINE_NAMED_ENUM_CODEC(platform::ads::ConsentGeography, platform::ads::kConsentGeographyNames);
}  // namespace engine
