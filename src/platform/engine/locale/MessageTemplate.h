#pragma once
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/locale/NumberFormat.h"

namespace engine {

// A value for one placeholder of a message: a number, written in the
// language's number format, or a text inserted as it is (a tram's name).
struct MessageArg {
  std::string name;
  std::variant<long long, std::string> value;

  MessageArg(std::string n, long long v) : name(std::move(n)), value(v) {}
  MessageArg(std::string n, int v) : name(std::move(n)), value(static_cast<long long>(v)) {}
  MessageArg(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  MessageArg(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  bool operator==(const MessageArg&) const = default;
};
using MessageArgs = std::vector<MessageArg>;

// Messages are whole sentences with named placeholders, "LEVEL {level}", so
// each language puts the level number where its grammar wants it. A
// placeholder is "{" name "}" with a name of lower-case letters, digits and
// underscores; any other brace is an ordinary character.
class MessageTemplate {
 public:
  // The names of the template's placeholders.
  static std::set<std::string> Placeholders(std::string_view tmpl);
  // The template with its placeholders filled; one with no value keeps its
  // "{name}" so that the gap shows instead of vanishing.
  static std::string Fill(std::string_view tmpl, const MessageArgs& args, const NumberFormat& numbers);
};

}  // namespace engine
