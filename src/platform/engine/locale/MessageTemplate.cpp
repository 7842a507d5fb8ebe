#include "platform/engine/locale/MessageTemplate.h"

namespace engine {
namespace {
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// The length of the placeholder that starts at `i` ("{level}" -> 7), or 0.
size_t PlaceholderAt(std::string_view s, size_t i) {
  if (s[i] != '{') return 0;
  size_t j = i + 1;
  while (j < s.size() && IsNameChar(s[j])) ++j;
  if (j == i + 1 || j >= s.size() || s[j] != '}') return 0;
  return j - i + 1;
}
}  // namespace

std::set<std::string> MessageTemplate::Placeholders(std::string_view tmpl) {
  std::set<std::string> out;
  for (size_t i = 0; i < tmpl.size(); ++i)
    if (size_t n = PlaceholderAt(tmpl, i)) {
      out.emplace(tmpl.substr(i + 1, n - 2));
      i += n - 1;
    }
  return out;
}

std::string MessageTemplate::Fill(std::string_view tmpl, const MessageArgs& args, const NumberFormat& numbers) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  for (size_t i = 0; i < tmpl.size();) {
    const size_t n = PlaceholderAt(tmpl, i);
    if (!n) {
      out += tmpl[i++];
      continue;
    }
    const std::string_view name = tmpl.substr(i + 1, n - 2);
    const MessageArg* arg = nullptr;
    for (const MessageArg& a : args)
      if (a.name == name) arg = &a;
    if (!arg)
      out += tmpl.substr(i, n);
    else if (const long long* v = std::get_if<long long>(&arg->value))
      out += numbers.Integer(*v);
    else
      out += std::get<std::string>(arg->value);
    i += n;
  }
  return out;
}

}  // namespace engine
