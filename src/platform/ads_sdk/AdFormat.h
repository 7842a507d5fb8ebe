#pragma once
#include <array>
#include <string>

namespace platform::ads {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };

inline constexpr std::array<AdFormat, 5> kAllAdFormats = {
    AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen, AdFormat::Banner};

// The key of the format in the "ads" settings ("rewardedInterstitial").
const char* SettingsKey(AdFormat format);
bool IsRewardedFormat(AdFormat format);

}  // namespace platform::ads
