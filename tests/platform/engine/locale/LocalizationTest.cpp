#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/locale/Localization.h"
#include "platform/engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const NumberFormat kEnglish{",", 4};
const NumberFormat kGerman{".", 4};
const NumberFormat kSpanish{".", 5};
const NumberFormat kPolish{"\u00a0", 5};

TEST(NumberFormatTest, GroupsDigitsAsEachLanguageWritesThem) {
  struct Case {
    const NumberFormat& format;
    long long n;
    const char* expected;
  };
  const Case cases[] = {
      {kEnglish, 0, "0"},
      {kEnglish, 999, "999"},
      {kEnglish, 1000, "1,000"},
      {kEnglish, 1234567, "1,234,567"},
      {kEnglish, -245380, "-245,380"},
      {kEnglish, std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
      {kGerman, 15000, "15.000"},
      // Spanish and Polish leave four digits whole.
      {kSpanish, 3000, "3000"},
      {kSpanish, 15000, "15.000"},
      {kPolish, 25000, "25\u00a0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.format.Integer(c.n), c.expected) << c.n;
  EXPECT_EQ(kGerman.DigitsIn("+1000$"), "+1.000$");
  EXPECT_EQ(kGerman.DigitsIn("x2 12500 / 7"), "x2 12.500 / 7");
}

TEST(MessageTemplateTest, FillsNamedPlaceholdersWhereverTheLanguagePutsThem) {
  struct Case {
    const char* tmpl;
    MessageArgs args;
    const char* expected;
  };
  const Case cases[] = {
      {"LEVEL {level}", {{"level", 12}}, "LEVEL 12"},
      {"{level}. BÖLÜM", {{"level", 12}}, "12. BÖLÜM"},
      {"{name}: {coins} coins", {{"coins", 2500}, {"name", "NIGHT OWL"}}, "NIGHT OWL: 2.500 coins"},
      // A value that is missing shows its gap; other braces are plain text.
      {"+{amount}$ {missing}", {{"amount", 45}}, "+45$ {missing}"},
      {"{ not } {Level} {}", {{"Level", 1}}, "{ not } {Level} {}"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageTemplate::Fill(c.tmpl, c.args, kGerman), c.expected) << c.tmpl;
  EXPECT_EQ(MessageTemplate::Placeholders("{a} and {b_2} and {a} and {B}"), (std::set<std::string>{"a", "b_2"}));
}

// A content folder of its own with a lang/ folder the test writes.
class LocalizationTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    root_ = fs::temp_directory_path() / ("tramline-lang-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "lang");
    Application::SetContentPath(root_);
    PlayerErrors::Clear();
    PlayerErrors::SetOutput([](const std::string&) {});
    Write("languages.json", R"({"languages": ["en", "de"]})");
    Write("en.json", R"({"language": "en", "name": "English", "messages": {
        "menu.store": "STORE", "level.title": "LEVEL {level}", "win.next": "NEXT", "common.back": "BACK"}})");
  }
  void TearDown() override {
    PlayerErrors::SetOutput(nullptr);
    PlayerErrors::Clear();
    WorldTest::TearDown();
    Application::SetContentPath({});
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "lang" / name) << text; }
  // Warnings about `file` the player was given.
  static int WarningsAbout(const std::string& file) {
    int n = 0;
    for (const auto& e : PlayerErrors::All())
      if (fs::path(e.file).filename() == file) ++n;
    return n;
  }
  static Text* NewText(const std::string& english, const std::string& id) {
    auto* t = GameObject::Create("Label")->AddComponent<Text>();
    t->text = english;
    t->messageId = id;
    return t;
  }

  fs::path root_;
};

TEST_F(LocalizationTest, TextsSwitchAtOnceAndKeepTheirEnglishWords) {
  Write("de.json", R"({"language": "de", "name": "Deutsch", "numbers": {"group": ".", "groupFromDigits": 4},
      "messages": {"menu.store": "SHOP", "level.title": "LEVEL {level}", "win.next": "WEITER", "common.back": "ZURÜCK"}})");
  Text* store = NewText("STORE", "menu.store");
  Text* level = NewText("", "");
  level->SetMessage("level.title", {{"level", 1200}});
  Text* coins = NewText("12500", "");
  coins->formatNumbers = true;
  Text* unknown = NewText("Hello", "no.such.id");
  EXPECT_EQ(store->DisplayedText(), "STORE");
  EXPECT_EQ(level->DisplayedText(), "LEVEL 1,200");
  EXPECT_EQ(coins->DisplayedText(), "12,500");

  ASSERT_TRUE(Localization::Get().SetLanguage("de"));
  EXPECT_EQ(store->DisplayedText(), "SHOP");
  EXPECT_EQ(level->DisplayedText(), "LEVEL 1.200");
  EXPECT_EQ(coins->DisplayedText(), "12.500");
  coins->SetText("99000");
  EXPECT_EQ(coins->DisplayedText(), "99.000");
  // No catalog has it: the words the scene was written with, never a blank.
  EXPECT_EQ(unknown->DisplayedText(), "Hello");
  // Scripts and tests read the English words in every language.
  EXPECT_EQ(store->text, "STORE");
  EXPECT_EQ(level->text, "LEVEL 1,200");
  // A fixed text set later is no longer the message.
  store->SetText("CITY CLASSIC");
  EXPECT_EQ(store->DisplayedText(), "CITY CLASSIC");

  EXPECT_FALSE(Localization::Get().SetLanguage("xx"));
  EXPECT_EQ(Localization::Get().language(), "de");
  EXPECT_EQ(PlayerErrors::All().size(), 0u);
}

TEST_F(LocalizationTest, ATranslationLackingTextsShowsThemInEnglishWithOneWarningNamingTheFile) {
  Write("de.json", R"({"language": "de", "name": "Deutsch", "messages": {
      "menu.store": "SHOP", "level.title": "STUFE {stufe}", "win.next": "", "extra.id": "EXTRA"}})");
  auto& loc = Localization::Get();
  ASSERT_TRUE(loc.SetLanguage("de"));
  EXPECT_EQ(loc.Format("menu.store"), "SHOP");
  // Other placeholders than English's would print a gap: English instead.
  EXPECT_EQ(loc.Format("level.title", {{"level", 3}}), "LEVEL 3");
  EXPECT_EQ(loc.Format("win.next"), "NEXT");
  EXPECT_EQ(loc.Format("common.back"), "BACK");
  loc.SetLanguage("en");
  loc.SetLanguage("de");
  ASSERT_EQ(WarningsAbout("de.json"), 1);
  const std::string what = PlayerErrors::All().front().what;
  EXPECT_NE(what.find("level.title"), std::string::npos) << what;
  EXPECT_NE(what.find("English is shown"), std::string::npos) << what;
  EXPECT_EQ(PlayerErrors::All().front().effect, ErrorEffect::Degrades);
}

TEST_F(LocalizationTest, AMissingOrDamagedCatalogFallsBackToEnglishForEveryText) {
  struct Case {
    const char* name;
    const char* contents;  // null: no file; "/": a folder in its place
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"malformed", R"({"language": "de", "messages": {"menu.store": "SHO)"},
      {"not an object", R"(["SHOP"])"},
      {"messages of the wrong type", R"({"language": "de", "messages": ["SHOP"]})"},
      {"texts of the wrong type", R"({"language": "de", "messages": {"menu.store": 7, "win.next": null}})"},
      {"a folder", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.reset();
    world = std::make_unique<World>(std::make_unique<VirtualClock>());
    PlayerErrors::Clear();
    fs::remove_all(root_ / "lang" / "de.json");
    if (c.contents && std::string(c.contents) == "/")
      fs::create_directories(root_ / "lang" / "de.json");
    else if (c.contents)
      Write("de.json", c.contents);
    Text* store = NewText("STORE", "menu.store");
    ASSERT_TRUE(Localization::Get().SetLanguage("de"));
    EXPECT_EQ(store->DisplayedText(), "STORE");
    EXPECT_EQ(Localization::Get().Format("level.title", {{"level", 2}}), "LEVEL 2");
    EXPECT_EQ(WarningsAbout("de.json"), 1);
  }
}

TEST_F(LocalizationTest, WithoutAnyCatalogTextsKeepTheirContentWordsAndMessagesTheirIds) {
  fs::remove_all(root_ / "lang");
  Text* store = NewText("STORE", "menu.store");
  Text* level = NewText("", "");
  level->SetMessage("level.title", {{"level", 3}});
  EXPECT_EQ(store->DisplayedText(), "STORE");
  EXPECT_EQ(level->DisplayedText(), "level.title");
  EXPECT_EQ(Localization::Get().Languages().size(), 1u);
  EXPECT_EQ(WarningsAbout("languages.json"), 1);
  EXPECT_EQ(WarningsAbout("en.json"), 1);
}

TEST_F(LocalizationTest, DeviceLocalesFindTheClosestShippedLanguage) {
  Write("languages.json", R"({"languages": ["en", "de", "pt-BR", "fr"]})");
  struct Case {
    const char* tag;
    const char* expected;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de"},
      {"de_AT@euro", "de"},
      {"pt_BR.UTF-8", "pt-BR"},
      {"pt_PT", "pt-BR"},
      {"fr-CA", "fr"},
      {"FR", "fr"},
      {"en_GB.UTF-8", "en"},
      {"zh_CN.UTF-8", ""},
      {"C", ""},
      {"POSIX", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Localization::Get().Match(c.tag), c.expected) << c.tag;
}

}  // namespace
