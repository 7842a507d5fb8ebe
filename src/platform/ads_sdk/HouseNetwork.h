#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads_sdk/AdError.h"
#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/AdValues.h"
#include "platform/ads_sdk/HouseNetworkSettings.h"

namespace platform::ads {

// The network behind every format: it serves the game's own promotions with
// the fill, failures, latency and prices of its settings. Safe from any thread.
class HouseNetwork {
 public:
  static constexpr const char* kSourceName = "House promotions";
  static constexpr const char* kAdapterClassName = "platform.ads.HouseNetworkAdapter";

  // The app passes the "ads" section of its settings at start.
  static void Configure(const HouseNetworkSettings& settings);
  static HouseNetworkSettings Settings();
  static void Seed(std::uint64_t seed);

  struct Answer {
    std::optional<LoadAdError> error;  // none: filled
    Promotion promotion;
    ResponseInfo responseInfo;
  };
  // Decides one request (scripted outcomes first, then the format's rates).
  static Answer Decide(AdFormat format, const std::string& adUnitId);
  static std::chrono::milliseconds Latency(AdFormat format);
  // The value of one impression of the format at its eCPM.
  static AdValue ImpressionValue(AdFormat format);

  // The SDK's clock: real time, moved on by test scripts.
  static std::chrono::steady_clock::time_point Now();
};

}  // namespace platform::ads
