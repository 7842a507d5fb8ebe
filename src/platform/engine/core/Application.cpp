#include "platform/engine/core/Application.h"

#include "platform/engine/content/Resources.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/ProcessState.h"

#ifndef TRAMLINE_VERSION
#define TRAMLINE_VERSION "0.0.0"
#endif
#ifndef TRAMLINE_CONTENT_DIR
// A relative path, so this default depends on the process's working directory.
#define TRAMLINE_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  fs::path dataPathOverride;
  // Folders already made or found, by path, so a changed override or folder name gets its own
  // folder created.
  std::set<fs::path> created;
  // The game's own names come from its settings at start-up.
  std::string identifier;
  // Used until SetDataFolderName is called, so a data path asked for earlier lies under "game".
  std::string dataFolderName = "game";
  fs::path contentOverride;
};
State& S() {
  static State s;
  return s;
}

#ifdef NDEBUG
constexpr bool kDevelopmentDefault = false;
#else
constexpr bool kDevelopmentDefault = true;
#endif

std::atomic<bool> g_development{kDevelopmentDefault};
// A build switched to the other kind (tests do) is that kind for one game.
[[maybe_unused]] const bool kDevelopmentResets =
    (ProcessState::ResetWhenWorldCloses([] { g_development = kDevelopmentDefault; }), true);
std::atomic<bool> g_quit{false};
std::atomic<int> g_targetFrameRate{-1};
std::atomic<RuntimePlatform> g_platform{RuntimePlatform::LinuxPlayer};

std::string Env(const char* name) {
  // getenv gives null for an unset variable, which must not reach std::string. Unset and empty
  // therefore look the same to callers.
  const char* v = std::getenv(name);
  return v ? v : "";
}

fs::path HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // With no HOME, as in some service environments, the user database is asked, and the temporary
  // folder is the last resort.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path();
}

fs::path DefaultDataPath(const std::string& folder) {
  // XDG base directory rules: a relative value is to be ignored.
  fs::path xdg = Env("XDG_DATA_HOME");
  // With folder "game", "/data" gives "/data/game", while "data" falls through to
  // ".local/share/game" under the home folder.
  if (!xdg.empty() && xdg.is_absolute()) return xdg / folder;
  return HomeDir() / ".local" / "share" / folder;
}

}  // namespace

fs::path Application::persistentDataPath() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  fs::path path = s.dataPathOverride.empty() ? DefaultDataPath(s.dataFolderName) : s.dataPathOverride;
  if (!s.created.contains(path)) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // A failed path is not added to `created`, so the next call tries again and reports again if
    // it still fails. The path is returned either way.
    if (ec) {
      PlayerErrors::Report(ErrorEffect::Degrades, path.string(),
                           "cannot create the data folder (" + ec.message() + "); progress will not be saved");
    } else {
      s.created.insert(path);
    }
  }
  return path;
}

void Application::SetPersistentDataPath(const fs::path& path) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.dataPathOverride = path;
}

void Application::SetDataFolderName(const std::string& name) {
  // One plain folder name: anything that would climb out or nest is refused.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    Debug::LogWarning("Application: \"" + name + "\" is not a data folder name; keeping \"" + S().dataFolderName + "\"");
    return;
  }
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.dataFolderName = name;
}

std::string Application::identifier() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.identifier;
}

void Application::SetIdentifier(const std::string& id) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.identifier = id;
}

std::string Application::version() { return TRAMLINE_VERSION; }

RuntimePlatform Application::platform() { return g_platform; }
void Application::SetPlatform(RuntimePlatform platform) { g_platform = platform; }
bool Application::isMobilePlatform() {
  // One read into a local, so both comparisons see the same value even if another thread sets the
  // platform between them.
  RuntimePlatform p = g_platform;
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isDevelopmentBuild() { return g_development; }
void Application::SetDevelopmentBuild(bool on) { g_development = on; }

int Application::targetFrameRate() { return g_targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_targetFrameRate = fps; }

// Only raises a flag; it stays up until ClearQuitRequest, so a second session in the process would
// otherwise see it at once.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }

fs::path Application::contentPath() {
  {
    // The inner scope frees the mutex before the environment is read.
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.contentOverride.empty()) return s.contentOverride;
  }
  std::string env = Env("TRAMLINE_CONTENT");
  if (!env.empty()) return env;
  return TRAMLINE_CONTENT_DIR;
}

void Application::SetContentPath(const fs::path& path) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    // Setting the same folder again keeps the cached assets.
    if (s.contentOverride == path) return;
    s.contentOverride = path;
  }
  // Assets loaded from another folder are not this folder's assets.
  Resources::ClearCache();
}

const char* ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

}  // namespace engine
