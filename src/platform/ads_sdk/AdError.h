#pragma once
#include <string>

#include "platform/ads_sdk/AdValues.h"

namespace platform::ads {

// Error codes of ad requests and shows.
enum AdErrorCode : int {
  kErrorCodeInternal = 0,
  kErrorCodeInvalidRequest = 1,
  kErrorCodeNetwork = 2,
  kErrorCodeNoFill = 3,
  kErrorCodeAdAlreadyUsed = 19,
  kErrorCodeAdExpired = 20,
  kErrorCodeAdShowing = 21,
};

// Why an ad could not be shown.
struct AdError {
  int code = kErrorCodeInternal;
  std::string message;
  std::string domain = "platform.ads";

  int GetCode() const { return code; }
  std::string GetMessage() const { return message; }
  std::string GetDomain() const { return domain; }
  std::string ToString() const;
};

// Why an ad request came back without an ad.
struct LoadAdError : AdError {
  ResponseInfo responseInfo;
  ResponseInfo GetResponseInfo() const { return responseInfo; }
};

}  // namespace platform::ads
