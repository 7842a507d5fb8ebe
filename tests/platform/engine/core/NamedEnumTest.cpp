// One name table per enum: names to values and back, in content and out of it.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/input/KeyCode.h"

namespace {
enum class Signal { Stop, Caution, Clear };
inline constexpr std::array<std::string_view, 3> kSignalNames = {"Stop", "Caution", "Clear"};
}  // namespace

namespace engine {
ENGINE_NAMED_ENUM_CODEC(Signal, kSignalNames);
}  // namespace engine

using namespace engine;

namespace {

TEST(NamedEnumTest, EveryNameReadsAsItsValueAndTheValueWritesAsItsName) {
  for (size_t i = 0; i < kSignalNames.size(); ++i) {
    const Signal s = static_cast<Signal>(i);
    EXPECT_EQ(EnumName(s), kSignalNames[i]);
    EXPECT_EQ(EnumFromName<Signal>(kSignalNames[i]), s);
    SaveContext save;
    EXPECT_EQ(WriteField(s, save), Json(std::string(kSignalNames[i])));
    Signal back = Signal::Stop;
    LoadContext load;
    ReadField(back, WriteField(s, save), load);
    EXPECT_TRUE(load.errors.empty());
    EXPECT_EQ(back, s);
  }
  // Outside the table: no name, no value; the spelling must be exact.
  EXPECT_EQ(EnumName(static_cast<Signal>(3)), "");
  EXPECT_EQ(EnumFromName<Signal>("clear"), std::nullopt);
  EXPECT_EQ(EnumFromName<Signal>(""), std::nullopt);
  // The key table is one of these tables too: what a preference stores, it reads back.
  EXPECT_EQ(KeyCodeName(KeyCode::Space), "Space");
  EXPECT_EQ(KeyCodeFromName("JoystickButton9"), KeyCode::JoystickButton9);
  EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

TEST(NamedEnumTest, ContentGivesANameOrANumberAndAnythingElseIsAnErrorThatKeepsTheValue) {
  struct Case {
    Json in;
    Signal want;
    const char* error;  // empty when the read succeeds
  };
  const Case cases[] = {
      {"Caution", Signal::Caution, ""},
      {2, Signal::Clear, ""},
      {"Green", Signal::Caution, "unknown value \"Green\" (one of Stop, Caution, Clear)"},
      {3, Signal::Caution, "value 3 out of range"},
      {-1, Signal::Caution, "value -1 out of range"},
      {1.5, Signal::Caution, "expected a name or a number"},
      {Json::array(), Signal::Caution, "expected a name or a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.dump());
    Signal s = Signal::Caution;
    LoadContext ctx;
    ReadField(s, c.in, ctx);
    EXPECT_EQ(s, c.want);
    if (*c.error) {
      ASSERT_EQ(ctx.errors.size(), 1u);
      EXPECT_EQ(ctx.errors[0].reason, c.error);
    } else {
      EXPECT_TRUE(ctx.errors.empty());
    }
  }
}

}  // namespace
