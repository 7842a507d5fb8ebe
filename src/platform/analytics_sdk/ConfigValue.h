#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::analytics {

// Where a remote-configuration value came from: nowhere (empty text), the
// app's defaults, or the last activated fetch.
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

const char* ToString(ValueSource source);

// One key's value, kept as text and read as the type the caller asks for.
// Text that does not read as that type gives false or 0 and a warning.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string key, std::string text, ValueSource source)
      : key_(std::move(key)), text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  bool BooleanValue() const;
  std::int64_t LongValue() const;
  double DoubleValue() const;
  ValueSource Source() const { return source_; }

  // The readings behind the getters, for callers that must tell bad text from
  // a real false or 0. Surrounding white space is ignored; empty text does
  // not read as a number or a boolean.
  // Booleans: true/1/yes/on and false/0/no/off, in any letter case.
  static std::optional<bool> ParseBoolean(std::string_view text);
  static std::optional<std::int64_t> ParseLong(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);

 private:
  std::string key_;
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

}  // namespace platform::analytics
