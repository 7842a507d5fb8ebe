#include "platform/engine/core/TerminalText.h"

#include <gtest/gtest.h>

#include "platform/engine/core/PlayerErrors.h"

namespace {

// Text from a script, content or the save on its way to stderr: what a
// terminal would act on is shown as escapes, readable text as it is.
TEST(TerminalTextTest, ControlBytesAndBrokenUtf8AreShownEscaped) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Level 1.json", "Level 1.json"},
      {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},
      {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
      {"line\rover", "line\\rover"},
      {"two\nlines\tand a tab", "two\\nlines\\tand a tab"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x9a\x8b", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x9a\x8b"},
      {"bad \xff\xfe and cut \xe2\x86", "bad \\xff\\xfe and cut \\xe2\\x86"},
      {"C1 \xc2\x9b" "31m", "C1 \\xc2\\x9b31m"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"a\\x1b stays apart", "a\\\\x1b stays apart"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::TerminalSafe(c.in), c.out) << c.in;
}

TEST(TerminalTextTest, APlayerErrorNamingOutsideTextIsOneSafeLine) {
  std::vector<std::string> lines;
  engine::PlayerErrors::Clear();
  engine::PlayerErrors::SetOutput([&](const std::string& l) { lines.push_back(l); });
  engine::PlayerErrors::Report(engine::ErrorEffect::Stops, "content/\x1b[2JLevel.json", "bad\nvalue \x1b[31m");
  engine::PlayerErrors::SetOutput(nullptr);
  engine::PlayerErrors::Clear();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "error: content/\\x1b[2JLevel.json: bad\\nvalue \\x1b[31m");
}

}  // namespace
