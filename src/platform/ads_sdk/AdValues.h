#pragma once
#include <cstdint>
#include <string>

namespace platform::ads {

// What a rewarded ad grants once it has been watched.
struct Reward {
  std::string type;
  double amount = 0;
};

enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };

// Revenue of one paid event.
struct AdValue {
  std::int64_t valueMicros = 0;  // millionths of a currency unit
  std::string currencyCode;
  AdValuePrecision precision = AdValuePrecision::Unknown;
};

// Which network and adapter served an ad.
struct ResponseInfo {
  std::string responseId;
  std::string adSourceName;
  std::string mediationAdapterClassName;

  std::string GetResponseId() const { return responseId; }
  std::string GetLoadedAdSourceName() const { return adSourceName; }
  std::string GetMediationAdapterClassName() const { return mediationAdapterClassName; }
  std::string ToString() const;
};

}  // namespace platform::ads
