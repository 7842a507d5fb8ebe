#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DesktopFixture.h"
#include "app/AppOptions.h"
#include "app/desktop/DesktopApp.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/gl/ErrorScreen.h"
#include "platform/desktop/text/GlyphAtlas.h"
#include "platform/desktop/gl/PngFile.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(ErrorScreen, LongTextsAndPathsWrapWithinTheLineAndLoseNothing) {
  std::string why;
  std::unique_ptr<platform::desktop::OutlineFont> font = platform::desktop::OutlineFont::Open(kFont, 18, false, false, why);
  ASSERT_TRUE(font) << why;
  const int width = 180;
  const std::string texts[] = {
      "The scene cannot be loaded: (byte 32): malformed JSON: parse error at line 2, column 1",
      "/home/player/.local/share/games/tramline/content/Resources/LEVEL/Level 12.json",
      "Averyveryveryveryveryveryveryveryveryverylongwordwithnowheretobreak and a tail",
      "Ünïcödé wörds stäy whole: ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß ÄÖÜäöüß",
      "short",
  };
  auto squeezed = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto lines = platform::desktop::WrapLines(*font, text, width);
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const std::string& line : lines) {
      const std::u32string chars = platform::desktop::DecodeUtf8(line);
      EXPECT_EQ(chars.find(U'\uFFFD'), std::u32string::npos) << "a character was cut in two: " << line;
      EXPECT_LE(font->WidthOf(chars), width) << line;
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "[" << line << "]";
      joined += line;
    }
    EXPECT_EQ(squeezed(joined), squeezed(text));
    if (text.front() == '/') {
      EXPECT_EQ(lines[0].back(), '/') << "a path breaks after a folder";
    }
  }
}

TEST(ErrorScreen, AMissingFaceFallsBackToTheNextAndNoneGivesEveryReason) {
  std::string why;
  auto font = platform::desktop::OpenFirstFont({"/no/such/face.ttf", kFont}, 20, why);
  ASSERT_TRUE(font) << why;
  EXPECT_EQ(font->size(), 20);
  EXPECT_GT(font->WidthOf(U"Tramline"), 0);
  font = platform::desktop::OpenFirstFont({"/no/such/face.ttf", "/no/other/face.otf"}, 20, why);
  EXPECT_FALSE(font);
  EXPECT_NE(why.find("face.ttf"), std::string::npos) << why;
  EXPECT_NE(why.find("face.otf"), std::string::npos) << why;
}

TEST(ErrorScreen, KeysButtonsAndClosingTheWindowAnswerIt) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool dismisses;
  };
  auto make = [](Uint32 type, auto&& fill) {
    SDL_Event e{};
    e.type = type;
    fill(e);
    return e;
  };
  auto none = [](SDL_Event&) {};
  const Case cases[] = {
      {"a key", make(SDL_KEYDOWN, none), true},
      {"a key held from before", make(SDL_KEYDOWN, [](SDL_Event& e) { e.key.repeat = 1; }), false},
      {"a key let go", make(SDL_KEYUP, none), false},
      {"a mouse button", make(SDL_MOUSEBUTTONDOWN, none), true},
      {"the mouse moving", make(SDL_MOUSEMOTION, none), false},
      {"a controller button", make(SDL_CONTROLLERBUTTONDOWN, none), true},
      {"a touch", make(SDL_FINGERDOWN, none), true},
      {"the window closed", make(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_CLOSE; }), true},
      {"the window uncovered", make(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_EXPOSED; }),
       false},
      {"the system quitting", make(SDL_QUIT, none), true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::desktop::ErrorScreen::Dismisses(c.event), c.dismisses) << c.name;
}

// The whole desktop front end on a damaged copy of the content, with no
// display: the error screen comes up instead of the loading screen, names
// the file, and the run ends with a failure status.
TEST(ErrorScreen, TheDesktopShowsItForADamagedSceneAndQuitsWithAFailure) {
  const fs::path dir = fs::temp_directory_path() / ("tramline-error-screen-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(TRAMLINE_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
  std::ofstream(dir / "content" / "Scenes" / "Loading.json", std::ios::trunc) << R"({"objects": [{"name": )";
  ASSERT_TRUE(DrawOffScreenKeepingTheDriver());

  engine::Debug::SetEcho(false);
  app::AppOptions o;
  o.contentDir = (dir / "content").string();
  o.dataDir = (dir / "data").string();
  o.width = 270;
  o.height = 480;
  o.screenshot = (dir / "shot.png").string();
  ::testing::internal::CaptureStderr();
  const int status = app::RunDesktop(o);
  const std::string err = ::testing::internal::GetCapturedStderr();
  engine::Debug::SetEcho(true);
  // The run pointed the game at the damaged copy: the tests after this one
  // read the real content again, none of it cached from the copy.
  engine::Application::SetContentPath({});
  engine::Resources::ClearCache();

  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("error: " + (dir / "content" / "Scenes" / "Loading.json").string() +
                     ": the scene cannot be loaded: (byte "),
            std::string::npos)
      << err;
  platform::desktop::PngImage shot;
  std::string error;
  ASSERT_TRUE(platform::desktop::ReadPng(o.screenshot, shot, error)) << error;
  ASSERT_EQ(shot.width, 270);
  ASSERT_EQ(shot.height, 480);
  auto at = [&](int x, int yFromTop) {
    const size_t i = (size_t(shot.height - 1 - yFromTop) * size_t(shot.width) + size_t(x)) * 4;
    return std::array<int, 3>{shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
  };
  // The error screen's colours, not the loading screen's: the red strip at
  // the top, the slate ground, and white title text in the upper part.
  EXPECT_EQ(at(135, 1), (std::array<int, 3>{214, 69, 65}));
  EXPECT_EQ(at(5, 240), (std::array<int, 3>{28, 34, 44}));
  int bright = 0;
  for (int y = 40; y < 140; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200) ++bright;
  EXPECT_GT(bright, 100) << "no title drawn";
  fs::remove_all(dir);
}

}  // namespace
