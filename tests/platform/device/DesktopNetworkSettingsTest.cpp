#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device/SystemSettings.h"
#include "platform/engine/core/Debug.h"
#include "support/Polling.h"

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
    // Written aside and renamed, so the test never reads the file between
    // its creation and the write (PATH holds only the stand-ins: mv by its path).
    const std::string opened = (dir / "opened").string();
    std::ofstream(tool) << "#!/bin/sh\necho \"$1\" > \"" << opened << ".part\" && /bin/mv \"" << opened << ".part\" \""
                        << opened << "\"\n";
    fs::permissions(tool, fs::perms::owner_all);
  }
  std::string Opened() {
    // The tool is a process of its own: on a busy machine it may take a while to start.
    tltest::PollUntil([&] { return fs::exists(dir / "opened"); }, {.tries = 3000, .pause = std::chrono::milliseconds(10), .step = {}});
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
