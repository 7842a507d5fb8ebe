/*
 * Opens a network settings screen by starting one of two known desktop tools, or just records the
 * request when the fake is installed. The public calls go through the file-local Open, which
 * copies the backend pointer under a mutex and calls it unlocked. The desktop backend walks the
 * tool table, starts the first tool that is on PATH and spawns, and leaves a detached thread to
 * reap it. If none starts, it logs a warning and returns false.
 */
#include "platform/device/SystemSettings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/engine/core/Debug.h"

namespace platform::device {
namespace {

std::mutex& BackendMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<SystemSettingsBackend>& Backend() {
  static std::shared_ptr<SystemSettingsBackend> backend = std::make_shared<DesktopSystemSettings>();
  return backend;
}

bool Open(SettingsScreen screen) {
  std::shared_ptr<SystemSettingsBackend> backend;
  {
    std::lock_guard lock(BackendMutex());
    backend = Backend();
  }
  return backend->Open(screen);
}

}  // namespace

const char* ToString(SettingsScreen screen) {
  switch (screen) {
    case SettingsScreen::Wifi:
      return "Wi-Fi";
    case SettingsScreen::DataRoaming:
      return "data roaming";
  }
  return "unknown";
}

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

// Walks PATH one entry at a time. For "/usr/bin:/bin" the first round takes characters 0 to 7, the
// second starts at 9, and start then becomes 14, past the size of 13, which ends the loop. An
// unset PATH finds nothing.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty entry is skipped, since joined with the slash it would look in the root directory.
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

extern "C" char** environ;

bool DesktopSystemSettings::Open(SettingsScreen screen) {
  for (const SettingsTool& tool : kSettingsTools) {
    if (!OnPath(tool.program)) continue;
    const char* arg = screen == SettingsScreen::Wifi ? tool.wifiArg : tool.dataArg;
    std::string program = tool.program;
    std::string argument = arg ? arg : "";
    // argv needs writable strings, hence the std::string copies, which must outlive the spawn.
    // With no argument the second slot is nullptr and ends the list early.
    char* argv[] = {program.data(), arg ? argument.data() : nullptr, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The call returns the error number itself; a non-zero value moves on to the next tool.
    int rc = ::posix_spawnp(&pid, tool.program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
      // The tool stays open as long as the player uses it; reap it off the main thread.
      std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated on EINTR; giving up would leave the
        // child a zombie until the game exits.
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

bool RecordingSystemSettings::Open(SettingsScreen screen) {
  std::lock_guard lock(mutex_);
  opened_.push_back(screen);
  // The request is recorded even when succeed is false.
  return succeed.load();
}

std::vector<SettingsScreen> RecordingSystemSettings::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

bool SystemSettings::OpenWifiSettings() { return Open(SettingsScreen::Wifi); }
bool SystemSettings::OpenDataRoamingSettings() { return Open(SettingsScreen::DataRoaming); }

void SystemSettings::SetBackend(std::shared_ptr<SystemSettingsBackend> backend) {
  std::lock_guard lock(BackendMutex());
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopSystemSettings>();
}

std::shared_ptr<RecordingSystemSettings> SystemSettings::UseFake() {
  auto fake = std::make_shared<RecordingSystemSettings>();
  SetBackend(fake);
  return fake;
}

void SystemSettings::UseReal() { SetBackend(nullptr); }

}  // namespace platform::device
