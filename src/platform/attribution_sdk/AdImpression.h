#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics_sdk/Analytics.h"

namespace platform::attribution {

// The revenue of one shown ad.
struct AdImpression {
  std::string adNetworkPlatform;  // the network that delivered the ad
  std::string mediationPlatform;
  std::string adAppId;
  std::string adId;  // the ad unit
  int adType = 0;
  double ecpm = 0;  // revenue per thousand impressions, in `currency`
  std::string currency;
  bool rendered = false;
  std::map<std::string, analytics::ParameterValue> customProperties;
  std::string checkId;

  // The record as it is written to the outbox.
  nlohmann::json ToJson() const;
  // Empty when the record can be sent, otherwise why not.
  std::string Problem() const;
};

}  // namespace platform::attribution
