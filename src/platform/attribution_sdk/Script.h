#pragma once
#include <optional>

#include "platform/attribution_sdk/AttributionConfig.h"

namespace platform::attribution {

// What tests make the SDK answer. Settings hold until changed or Reset.
class Script {
 public:
  static void Reset();
  // InitSdk reports this code instead of its own.
  static void SetInitCode(std::optional<int> code);
  // The attribution callback gets this code and table.
  static void SetAttributionResult(int code, const AttributionTable& table);

  static std::optional<int> InitCode();
  static std::optional<std::pair<int, AttributionTable>> AttributionResult();
};

}  // namespace platform::attribution
