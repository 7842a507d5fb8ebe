#include <gtest/gtest.h>

#include <string>

#include "platform/engine/content/Content.h"
#include "platform/engine/content/JsonReader.h"
#include "support/SameJson.h"

using namespace engine;

namespace {

struct TextCase {
  const char* text;
  bool quick;  // the quick reader takes it itself
};

// Whatever the text, the content loader parses it to what Json::parse gives,
// or refuses it as Json::parse does; text the quick reader takes it reads
// to that same value.
TEST(JsonReaderTest, ParsesToWhatTheGeneralParserGivesOrRefusesWhatItRefuses) {
  const std::string deep = std::string(kMaxJsonNesting + 1, '[') + std::string(kMaxJsonNesting + 1, ']');
  const std::string fits = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  const TextCase cases[] = {
      // numbers: kinds, limits, rounding
      {"0", true}, {"-0", true}, {"7", true}, {"-7", true},
      {"18446744073709551615", true}, {"18446744073709551616", true},
      {"-9223372036854775808", true}, {"-9223372036854775809", true},
      {"0.1", true}, {"-0.0", true}, {"1.5e3", true}, {"1E-5", true}, {"2e+2", true},
      {"7.60000000000001", true}, {"5.6000000000000005", true}, {"0.30000001192092896", true},
      {"123456789012345678901234567890", true}, {"1e22", true}, {"1e23", true},
      {"1.7976931348623157e308", true}, {"4.9e-324", true}, {"1e-400", true},
      {"1e999", false}, {"-1e999", false}, {"01", false}, {"1.", false}, {".5", false}, {"-", false},
      {"1e", false}, {"+1", false}, {"0x10", false},
      // strings: escapes, UTF-8 as written and as \u, what JSON forbids
      {R"("plain")", true}, {R"("a\"b\\c\/d\b\f\n\r\t")", true}, {R"("\u00e9\u65e5\u0041")", true},
      {R"("\ud83d\ude8b tram")", true}, {"\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x9a\x8b\"", true},
      {R"("\ud800")", false}, {R"("\udc00")", false}, {R"("\ud800\u0041")", false}, {R"("\x")", false},
      {R"("\u12")", false}, {"\"tab\there\"", false}, {"\"\xc0\xaf\"", false}, {"\"\xed\xa0\x80\"", false},
      {"\"\xf4\x90\x80\x80\"", false}, {"\"\xe6\x97\"", false}, {"\"open", false},
      // containers, keys, whitespace
      {R"({"objects": [{"name": "Tram", "children": [], "components": [{}]}]})", true},
      {R"({"a": 1, "a": [2], "b": {"a": 3}})", true}, {" \t\r\n[ 1 , 2 ]\n ", true}, {"{}", true}, {"[]", true},
      {"[true, false, null]", true}, {fits.c_str(), true}, {deep.c_str(), false},
      {"[1,]", false}, {"{\"a\" 1}", false}, {"{\"a\": 1,}", false}, {"{1: 2}", false}, {"[1] 2", false},
      {"", false}, {"   ", false}, {"tru", false}, {"nulls", false}, {"// a comment\n1", false},
      // a byte-order mark: the general parser takes it
      {"\xef\xbb\xbf{\"a\": 1}", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.text).substr(0, 60));
    Json expected;
    bool generalTakes = true;
    try {
      expected = Json::parse(c.text);
    } catch (const Json::exception&) {
      generalTakes = false;
    }
    Json quick;
    EXPECT_EQ(ReadJson(c.text, quick), c.quick);
    if (c.quick) {
      EXPECT_TRUE(SameJson(quick, expected));
    }

    Json loaded;
    std::vector<ContentError> errors;
    EXPECT_EQ(ContentLoader::ParseText(c.text, "t.json", loaded, errors), generalTakes);
    if (generalTakes) {
      EXPECT_TRUE(SameJson(loaded, expected));
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].file, "t.json");
      EXPECT_NE(errors[0].reason.find("malformed JSON"), std::string::npos) << errors[0].ToString();
    }
  }
}

}  // namespace
