// The desktop's browser, started through xdg-open.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/device/UrlOpener.h"
#include "platform/engine/core/Debug.h"

extern char** environ;

namespace platform::device {

void UrlOpener::UseReal() { SetBackend(std::make_shared<DesktopUrlOpener>()); }

bool DesktopUrlOpener::Open(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    engine::Debug::LogWarning(std::string("OpenURL failed: xdg-open could not be started (") +
                              std::strerror(rc) + ")");
    return false;
  }
  // xdg-open may stay until the browser closes; reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  engine::Debug::Log("Opening web page in the browser");
  return true;
}

}  // namespace platform::device
