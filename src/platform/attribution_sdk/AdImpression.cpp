/*
 * Checks one ad revenue record and turns it into JSON. Attribution::TrackAdImpression asks Problem
 * first and calls ToJson only when the answer is an empty string.
 */
#include "platform/attribution_sdk/AdImpression.h"

#include <cmath>

namespace platform::attribution {

nlohmann::json AdImpression::ToJson() const {
  nlohmann::json custom = nlohmann::json::object();
  for (const auto& entry : customProperties) {
    const auto& key = entry.first;
    // The visitor stores the value in the type the variant holds, so a double stays a JSON number.
    std::visit([&](const auto& v) { custom[key] = v; }, entry.second);
  }
  return {{"ad_network_platform", adNetworkPlatform},
          {"mediation_platform", mediationPlatform},
          {"ad_app_id", adAppId},
          {"ad_id", adId},
          {"ad_type", adType},
          {"ecpm", ecpm},
          {"currency", currency},
          {"rendered", rendered},
          {"custom_properties", std::move(custom)},
          {"check_id", checkId}};
}

std::string AdImpression::Problem() const {
  // NaN is not below zero, so the finite test has to catch it; an eCPM of 0 passes.
  if (!std::isfinite(ecpm) || ecpm < 0) return "its eCPM is not a non-negative number";
  for (const auto& [key, value] : customProperties) {
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d))
      return "custom property " + key + " is not a finite number";
  }
  return {};
}

}  // namespace platform::attribution
