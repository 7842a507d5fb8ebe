#include "platform/attribution_sdk/AppKey.h"

namespace platform::attribution {

std::string MaskAppKey(const std::string& appKey, bool debugBuild) {
  if (appKey.empty()) return "(none)";
  // Short keys would be mostly revealed by their tail.
  if (!debugBuild || appKey.size() < 12) return "****";
  return "****" + appKey.substr(appKey.size() - 4);
}

}  // namespace platform::attribution
