// The desktop's network settings tools, for the one settings screen a
// desktop player can be sent to.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/device/SystemSettings.h"
#include "platform/engine/core/Debug.h"

extern "C" char** environ;

namespace platform::device {
namespace {

// The desktop's own network settings tools, tried in order; each is started
// directly (no shell) with fixed arguments.
struct SettingsTool {
  const char* program;
  const char* wifiArg;  // nullptr: no argument
  const char* dataArg;
};
constexpr SettingsTool kSettingsTools[] = {
    {"gnome-control-center", "wifi", "network"},
    {"nm-connection-editor", nullptr, nullptr},
};

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool DesktopSystemSettings::Open(SettingsScreen screen) {
  for (const SettingsTool& tool : kSettingsTools) {
    if (!OnPath(tool.program)) continue;
    const char* arg = screen == SettingsScreen::Wifi ? tool.wifiArg : tool.dataArg;
    std::string program = tool.program;
    std::string argument = arg ? arg : "";
    char* argv[] = {program.data(), arg ? argument.data() : nullptr, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, tool.program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
      // The tool stays open as long as the player uses it; reap it off the main thread.
      std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      engine::Debug::Log(std::string("Opened the network settings with ") + tool.program);
      return true;
    }
  }
  engine::Debug::LogWarning(std::string("Cannot open the ") + ToString(screen) +
                            " settings screen: this desktop has no network settings tool "
                            "(gnome-control-center or nm-connection-editor), and only Android can open "
                            "system settings screens");
  return false;
}

}  // namespace platform::device
