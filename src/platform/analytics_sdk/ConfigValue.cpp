#include "platform/analytics_sdk/ConfigValue.h"

#include "platform/engine/core/AsciiText.h"
#include "platform/engine/content/ConfigBool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/engine/core/Debug.h"

namespace platform::analytics {
namespace {

bool IsBlank(const std::string& t) { return engine::TrimSpace(t).empty(); }

void WarnUnreadable(const std::string& key, const std::string& text, const char* type, const char* fallback) {
  engine::Debug::LogWarning("remote config: value \"" + text + "\" of " + key + " is not " + type + "; reading " +
                            fallback);
}

}  // namespace

const char* ToString(ValueSource source) {
  switch (source) {
    case ValueSource::StaticValue:
      return "static";
    case ValueSource::DefaultValue:
      return "default";
    case ValueSource::RemoteValue:
      return "remote";
  }
  return "static";
}

std::optional<bool> ConfigValue::ParseBoolean(std::string_view text) { return engine::ParseConfigBool(text); }

std::optional<std::int64_t> ConfigValue::ParseLong(std::string_view text) {
  text = engine::TrimSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ConfigValue::ParseDouble(std::string_view text) {
  text = engine::TrimSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool ConfigValue::BooleanValue() const {
  // Blank text counts as unset and gives the fallback without a warning, also in the two getters
  // below.
  if (IsBlank(text_)) return false;
  if (auto v = ParseBoolean(text_)) return *v;
  WarnUnreadable(key_, text_, "a boolean", "false");
  return false;
}

std::int64_t ConfigValue::LongValue() const {
  if (IsBlank(text_)) return 0;
  if (auto v = ParseLong(text_)) return *v;
  WarnUnreadable(key_, text_, "a whole number", "0");
  return 0;
}

double ConfigValue::DoubleValue() const {
  if (IsBlank(text_)) return 0;
  if (auto v = ParseDouble(text_)) return *v;
  WarnUnreadable(key_, text_, "a number", "0");
  return 0;
}

}  // namespace platform::analytics
