#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/SystemSettings.h"
#include "platform/engine/core/Debug.h"

namespace fs = std::filesystem;
using platform::device::SystemSettings;

namespace {

// The desktop opens its network settings with the tool it has on PATH; a
// stand-in tool records the argument it was started with.
class DesktopNetworkSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tramline-netsettings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* p = std::getenv("PATH");
    oldPath = p ? p : "";
    ::setenv("PATH", dir.c_str(), 1);
    SystemSettings::UseReal();
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  void Tool(const std::string& name) {
    fs::path tool = dir / name;
    std::ofstream(tool) << "#!/bin/sh\necho \"$1\" > \"" << (dir / "opened").string() << "\"\n";
    fs::permissions(tool, fs::perms::owner_all);
  }
  std::string Opened() {
    for (int i = 0; i < 200 && !fs::exists(dir / "opened"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "opened");
    std::string s;
    std::getline(in, s);
    return s;
  }
  fs::path dir;
  std::string oldPath;
};

TEST_F(DesktopNetworkSettingsTest, TheSettingsToolOpensTheWifiOrNetworkPage) {
  Tool("gnome-control-center");
  EXPECT_TRUE(SystemSettings::OpenWifiSettings());
  EXPECT_EQ(Opened(), "wifi");
  fs::remove(dir / "opened");
  EXPECT_TRUE(SystemSettings::OpenDataRoamingSettings());
  EXPECT_EQ(Opened(), "network");
}

TEST_F(DesktopNetworkSettingsTest, WithoutAToolItSaysWhy) {
  engine::LogCapture log;
  EXPECT_FALSE(SystemSettings::OpenWifiSettings());
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "this desktop has no network settings tool"));
}

}  // namespace
