#pragma once
#include <string>
#include <string_view>

namespace engine {

// How a language writes whole numbers: the mark between groups of three
// digits, and how many digits a number needs before it is grouped at all
// (Spanish and Polish leave "3000" whole but write "15.000" / "15 000").
struct NumberFormat {
  std::string groupSeparator = ",";
  int minimumGroupingDigits = 4;

  std::string Integer(long long n) const;
  // Every run of digits in `text` written this way: "+1000$" -> "+1,000$".
  std::string DigitsIn(std::string_view text) const;
};

}  // namespace engine
