#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DesktopFixture.h"
#include "app/AppOptions.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "app/desktop/LevelPreviews.h"
#include "platform/desktop/gl/PngFile.h"
#include "platform/engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {

// The previews draw every level template off screen, with no display, and
// put them together on one sheet.
TEST(LevelPreviews, DrawsEveryTemplateAndTheContactSheetWithNoDisplay) {
  const fs::path dir = fs::temp_directory_path() / ("tramline-previews-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_TRUE(DrawOffScreenKeepingTheDriver());
  engine::Debug::SetEcho(false);
  app::AppOptions o;
  o.previewDir = dir.string();
  o.dataDir = (dir / "data").string();
  ::testing::internal::CaptureStdout();
  const int status = app::RunLevelPreviews(o);
  const std::string out = ::testing::internal::GetCapturedStdout();
  engine::Debug::SetEcho(true);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("36 of 36 templates"), std::string::npos) << out;

  std::string error;
  platform::desktop::PngImage first, bonus, sheet;
  ASSERT_TRUE(platform::desktop::ReadPng((dir / "Level 1.png").string(), first, error)) << error;
  ASSERT_TRUE(platform::desktop::ReadPng((dir / "BLevel 6.png").string(), bonus, error)) << error;
  ASSERT_TRUE(platform::desktop::ReadPng((dir / "levels.png").string(), sheet, error)) << error;
  for (int i = 1; i <= 30; ++i) EXPECT_TRUE(fs::exists(dir / ("Level " + std::to_string(i) + ".png"))) << i;
  EXPECT_EQ(sheet.width, 6 * first.width);
  EXPECT_EQ(sheet.height, 6 * first.height);
  // Different levels make different pictures (not one blank frame 36 times).
  EXPECT_NE(first.rgba, bonus.rgba);
  // Level 1 is the sheet's top-left tile. Pictures are held bottom row
  // first, so in memory its rows are the sheet's last ones.
  const size_t row = size_t(first.width) * 4;
  const size_t below = size_t(sheet.height - first.height);
  bool same = true;
  for (int y = 0; y < first.height && same; y += 7)
    same = std::equal(first.rgba.begin() + long(y * row), first.rgba.begin() + long((y + 1) * row),
                      sheet.rgba.begin() + long((below + size_t(y)) * sheet.width * 4));
  EXPECT_TRUE(same) << "the sheet's first tile is not level 1";
  fs::remove_all(dir);
}

}  // namespace
