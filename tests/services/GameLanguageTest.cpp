#include <gtest/gtest.h>

#include "platform/device/PreferredLanguage.h"
#include "platform/engine/locale/Localization.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "services/GameLanguage.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class GameLanguageTest : public GameTest {
 protected:
  void TearDown() override {
    platform::device::PreferredLanguage::SetHook(nullptr);
    GameTest::TearDown();
  }
  static void DeviceSays(std::string tag) {
    platform::device::PreferredLanguage::SetHook([tag] { return tag; });
  }
  static GameObject* Named(const std::string& name) {
    for (auto* t : FindObjectsOfType<Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  static const std::string& Shown(const std::string& name) {
    static const std::string kNone = "(no such text)";
    GameObject* o = Named(name);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->DisplayedText() : kNone;
  }
  void Press(const std::string& name) {
    GameObject* o = Named(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name;
    o->GetComponent<Button>()->Press();
    Frames(2);
  }
};

TEST_F(GameLanguageTest, TheFlagThenThePlayersChoiceThenTheDeviceChooseTheStartingLanguage) {
  struct Case {
    const char* flag;
    const char* stored;  // null: never chosen
    const char* device;
    const char* expected;
  };
  const Case cases[] = {
      {"", nullptr, "fr_FR.UTF-8", "fr"},
      {"", nullptr, "pt_BR.UTF-8", "pt-BR"},
      {"", nullptr, "ja_JP.UTF-8", "en"},
      {"", nullptr, "", "en"},
      {"", "it", "fr_FR.UTF-8", "it"},
      {"tr", "it", "fr_FR.UTF-8", "tr"},
      // A stored code the game no longer speaks is passed over.
      {"", "klingon", "de_DE", "de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + "/" + (c.stored ? c.stored : "-") + "/" + c.device);
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetString(game_language::kPrefKey, c.stored);
    DeviceSays(c.device);
    game_language::ChooseAtStart(c.flag);
    EXPECT_EQ(Localization::Get().language(), c.expected);
    // The flag is for this run only, and nothing is chosen for the player.
    EXPECT_EQ(PlayerPrefs::GetString(game_language::kPrefKey, "-"), c.stored ? c.stored : "-");
  }
  EXPECT_TRUE(log.Contains(LogType::Warning, "\"klingon\""));
}

TEST_F(GameLanguageTest, TheSettingsRowSwitchesEveryTextAtOnceAndKeepsTheChoice) {
  DeviceSays("en_US.UTF-8");
  game_language::ChooseAtStart();
  LoadScene(1);
  Press("Settings Button");
  EXPECT_EQ(Shown("Settings Panel Card Title"), "SETTINGS");
  EXPECT_EQ(Shown("Language Button Caption"), "English");

  Press("Language Button");
  EXPECT_EQ(Localization::Get().language(), "de");
  EXPECT_EQ(PlayerPrefs::GetString(game_language::kPrefKey, ""), "de");
  EXPECT_EQ(Shown("Settings Panel Card Title"), "OPTIONEN");
  EXPECT_EQ(Shown("Language Button Caption"), "Deutsch");
  EXPECT_EQ(Shown("Camera Shake Button Caption"), "AN");
  EXPECT_EQ(Shown("Drive Key Button Caption"), "LEERTASTE");
  // Texts behind other panels switch too.
  EXPECT_EQ(Shown("Next Button Caption"), "WEITER");
  // Tests and scripts still find the controls by their English words.
  EXPECT_EQ(Named("Settings Panel Card Title")->GetComponent<Text>()->text, "SETTINGS");

  const std::vector<std::string> order = {"fr", "es", "pt-BR", "it", "pl", "tr", "en"};
  for (const auto& code : order) {
    Press("Language Button");
    EXPECT_EQ(Localization::Get().language(), code);
  }
  EXPECT_EQ(Shown("Language Button Caption"), "English");
  EXPECT_EQ(PlayerPrefs::GetString(game_language::kPrefKey, ""), "en");
}

TEST_F(GameLanguageTest, InEveryLanguageEveryTextOfTheGameSceneShowsWords) {
  LoadScene(1);
  auto& loc = Localization::Get();
  for (const auto& lang : loc.Languages()) {
    SCOPED_TRACE(lang.code);
    ASSERT_TRUE(loc.SetLanguage(lang.code));
    for (auto* t : FindObjectsOfType<Text>(true)) {
      if (t->text.empty()) continue;
      const std::string& shown = t->DisplayedText();
      EXPECT_FALSE(shown.empty()) << t->gameObject()->name;
      // A message id on screen means the catalogs lack it.
      if (!t->messageId.empty()) {
        EXPECT_NE(shown, t->messageId) << t->gameObject()->name;
      }
    }
  }
}

}  // namespace
