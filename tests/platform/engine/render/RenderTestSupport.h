/*
 * Fixture that points the engine's content path at a temporary folder for one test and puts the
 * old path back afterwards.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/core/Application.h"
#include "support/WorldFixture.h"

// A world whose content folder is a fresh temporary directory, so tests can
// write the asset files they load.
class RenderWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    oldContent_ = engine::Application::contentPath();
    // Process id and test name keep tests that run in parallel out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("tramline_render_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "Resources");
    engine::Application::SetContentPath(dir_);
  }
  void TearDown() override {
    // The world goes down first, while the content path and its files still exist.
    WorldTest::TearDown();
    engine::Application::SetContentPath(oldContent_);
    std::filesystem::remove_all(dir_);
  }
  void WriteResource(const std::string& rel, const std::string& text) {
    // rel may hold subfolders, such as Materials/Glow.json; they are created before the file is
    // written.
    auto p = dir_ / "Resources" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

 private:
  std::filesystem::path oldContent_, dir_;
};
