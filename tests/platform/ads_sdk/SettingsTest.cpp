#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/ads_sdk/HouseNetworkSettings.h"
#include "platform/engine/core/Debug.h"

using namespace platform::ads;
using nlohmann::json;

namespace {
// Echo is off during a test because many cases provoke warnings on purpose; they are still
// captured in log.
struct SettingsTest : ::testing::Test {
  void SetUp() override { engine::Debug::SetEcho(false); }
  void TearDown() override { engine::Debug::SetEcho(true); }
  engine::LogCapture log;
};
}  // namespace

TEST_F(SettingsTest, GoodValuesAreRead) {
  auto s = HouseNetworkSettings::FromJson(json::parse(R"({
    "currency": "EUR", "initializationLatencyMs": 10,
    "formats": {"rewarded": {"fillRate": 0.5, "failureRate": 0.25, "latencyMs": 20, "ecpm": 12.5,
                             "countdownSeconds": 3, "reward": {"type": "gems", "amount": 2}},
                "banner": {"ecpm": 0.25}},
    "consent": {"geography": "eea", "latencyMs": 5},
    "promotions": [{"title": "Try the gold tram!", "colour": "#f2c230", "picture": "Ads/Art/gold tram"}]
  })"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(s.currencyCode, "EUR");
  EXPECT_EQ(s.initializationLatencyMs, 10);
  EXPECT_DOUBLE_EQ(s[AdFormat::Rewarded].fillRate, 0.5);
  EXPECT_DOUBLE_EQ(s[AdFormat::Rewarded].failureRate, 0.25);
  EXPECT_EQ(s[AdFormat::Rewarded].latencyMs, 20);
  EXPECT_DOUBLE_EQ(s[AdFormat::Rewarded].ecpm, 12.5);
  EXPECT_DOUBLE_EQ(s[AdFormat::Rewarded].countdownSeconds, 3);
  EXPECT_EQ(s[AdFormat::Rewarded].reward.type, "gems");
  EXPECT_DOUBLE_EQ(s[AdFormat::Banner].ecpm, 0.25);
  EXPECT_DOUBLE_EQ(s[AdFormat::Interstitial].ecpm, HouseNetworkSettings{}[AdFormat::Interstitial].ecpm);
  EXPECT_EQ(s.consentGeography, ConsentGeography::Eea);
  ASSERT_EQ(s.promotions.size(), 1u);
  EXPECT_EQ(s.promotions[0].colour, "#f2c230");
  EXPECT_EQ(s.promotions[0].picture, "Ads/Art/gold tram");
}

TEST_F(SettingsTest, BadValuesWarnAndKeepTheDefaults) {
  const HouseNetworkSettings defaults;
  struct Case {
    const char* json;
    const char* warning;
    std::function<bool(const HouseNetworkSettings&)> keptDefault;
  };
  const Case cases[] = {
      {R"({"formats": {"rewarded": {"fillRate": 1.5}}})", "formats.rewarded.fillRate: expected a number from 0 to 1",
       [&](auto& s) { return s[AdFormat::Rewarded].fillRate == defaults[AdFormat::Rewarded].fillRate; }},
      {R"({"formats": {"interstitial": {"failureRate": "often"}}})", "formats.interstitial.failureRate",
       [&](auto& s) { return s[AdFormat::Interstitial].failureRate == defaults[AdFormat::Interstitial].failureRate; }},
      {R"({"formats": {"banner": {"latencyMs": -5}}})", "formats.banner.latencyMs: expected a whole number",
       [&](auto& s) { return s[AdFormat::Banner].latencyMs == defaults[AdFormat::Banner].latencyMs; }},
      {R"({"formats": {"appOpen": {"ecpm": -1}}})", "formats.appOpen.ecpm",
       [&](auto& s) { return s[AdFormat::AppOpen].ecpm == defaults[AdFormat::AppOpen].ecpm; }},
      {R"({"formats": {"appOpen": 3}})", "formats.appOpen: expected an object",
       [&](auto& s) { return s[AdFormat::AppOpen].fillRate == defaults[AdFormat::AppOpen].fillRate; }},
      {R"({"formats": {"video": {}}})", "formats.video: unknown key", [](auto&) { return true; }},
      {R"({"formats": {"banner": {"countdownSeconds": 3}}})", "formats.banner.countdownSeconds: unknown key",
       [](auto&) { return true; }},
      {R"({"currency": "dollars"})", "currency: expected a three-letter currency code",
       [](auto& s) { return s.currencyCode == "USD"; }},
      {R"({"consent": {"geography": "mars"}})", "consent.geography: expected \"eea\" or \"notEea\"",
       [](auto& s) { return s.consentGeography == ConsentGeography::NotEea; }},
      {R"({"promotions": [{"colour": "#ffffff"}]})", "promotions: no usable promotion",
       [&](auto& s) { return s.promotions.size() == defaults.promotions.size(); }},
      {R"({"promotions": [{"title": "T", "picture": "../../etc/passwd"}]})", "promotions[0].picture: expected a resource path",
       [](auto& s) { return s.promotions.size() == 1 && s.promotions[0].picture.empty(); }},
      {R"({"promotions": [{"title": "T", "picture": "/Ads/Art/x"}]})", "promotions[0].picture",
       [](auto& s) { return s.promotions.size() == 1 && s.promotions[0].picture.empty(); }},
      {R"({"promotions": [{"title": "T", "picture": 7}]})", "promotions[0].picture",
       [](auto& s) { return s.promotions.size() == 1 && s.promotions[0].picture.empty(); }},
      {R"({"formats": {"rewarded": {"reward": {"type": "", "amount": -2}}}})", "formats.rewarded.reward.type",
       [&](auto& s) { return s[AdFormat::Rewarded].reward.amount == defaults[AdFormat::Rewarded].reward.amount; }},
      {R"([1, 2])", "ads: expected an object", [&](auto& s) { return s.currencyCode == "USD"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    auto s = HouseNetworkSettings::FromJson(json::parse(c.json));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.warning)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(c.keptDefault(s));
  }
}

TEST_F(SettingsTest, TheGamesSettingsFileReadsWithoutWarnings) {
  // The path starts from the source directory set at build time, so the test does not depend on
  // the working directory.
  std::ifstream in(std::string(TRAMLINE_SOURCE_DIR) + "/content/settings.json");
  ASSERT_TRUE(in) << "content/settings.json is missing";
  json doc = json::parse(in);
  // Checked first, so a missing section is reported as such before the lookup below.
  ASSERT_TRUE(doc.contains("ads"));
  // The returned settings are not needed; the warnings raised while reading are the result under
  // test.
  HouseNetworkSettings::FromJson(doc["ads"]);
  // The message is built just when the check fails, so the first line is read only if one exists.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
}
