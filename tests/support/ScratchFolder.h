#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

// A test with a folder of its own under the system's temporary folder,
// named after the test and emptied before and after it, and the log kept
// off the console.
class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    engine::Debug::SetEcho(false);
    root = std::filesystem::temp_directory_path() /
           (prefix_ + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    // A headless run given content in this folder leaves the process reading
    // it; the folder goes now, so the next test reads the shipped content.
    const auto inside = engine::Application::contentPath().lexically_relative(root);
    if (!inside.empty() && *inside.begin() != "..") engine::Application::SetContentPath({});
    std::filesystem::remove_all(root);
    engine::Debug::SetEcho(true);
  }

  std::filesystem::path root;

 private:
  std::string prefix_;
};
