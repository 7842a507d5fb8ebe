#include "platform/engine/locale/NumberFormat.h"

namespace engine {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendGrouped(std::string& out, std::string_view digits, const NumberFormat& f) {
  if (int(digits.size()) < f.minimumGroupingDigits) {
    out += digits;
    return;
  }
  const size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, head);
  for (size_t i = head; i < digits.size(); i += 3) {
    out += f.groupSeparator;
    out += digits.substr(i, 3);
  }
}
}  // namespace

std::string NumberFormat::Integer(long long n) const {
  // Through unsigned, so that the smallest long long has a magnitude too.
  const unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long>(n) : n;
  std::string out = n < 0 ? "-" : "";
  AppendGrouped(out, std::to_string(magnitude), *this);
  return out;
}

std::string NumberFormat::DigitsIn(std::string_view text) const {
  std::string out;
  out.reserve(text.size() + 4);
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    AppendGrouped(out, text.substr(i, end - i), *this);
    i = end;
  }
  return out;
}

}  // namespace engine
