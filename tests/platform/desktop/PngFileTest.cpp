#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/gl/PngFile.h"

namespace {

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tramline-png-" + std::to_string(getpid()) + "-" + name);
}

}  // namespace

// Rows are bottom-up in memory and top-down in the file; a round trip keeps
// every pixel where it was.
TEST(PngFile, WritesAndReadsBackEveryPixelInPlace) {
  platform::desktop::PngImage img;
  img.width = 3;
  img.height = 2;
  img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  // bottom row
              9, 8, 7, 255, 1, 2, 3, 128, 255, 255, 255, 0};   // top row
  auto path = TempFile("roundtrip.png");
  std::string error;
  ASSERT_TRUE(platform::desktop::WritePng(path.string(), img, error)) << error;
  platform::desktop::PngImage back;
  ASSERT_TRUE(platform::desktop::ReadPng(path.string(), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, img.rgba);
  std::filesystem::remove(path);
}

TEST(PngFile, BadFilesAreRefusedWithAReason) {
  auto missing = TempFile("missing.png");
  auto damaged = TempFile("damaged.png");
  {
    std::ofstream out(damaged, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n this is not image data";
  }
  for (const auto& path : {missing, damaged}) {
    platform::desktop::PngImage img;
    std::string error;
    EXPECT_FALSE(platform::desktop::ReadPng(path.string(), img, error)) << path;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(img.width, 0);
  }
  platform::desktop::PngImage empty;
  std::string error;
  EXPECT_FALSE(platform::desktop::WritePng(TempFile("empty.png").string(), empty, error));
  std::filesystem::remove(damaged);
}
