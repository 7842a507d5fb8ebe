#pragma once
#include <filesystem>
#include <string>

namespace engine {

enum class RuntimePlatform {
  LinuxPlayer,
  WindowsPlayer,
  OSXPlayer,
  Android,
  IPhonePlayer,
};

// Facts about the running game and the requests it makes of its host.
// Safe to read from any thread.
class Application {
 public:
  // Where the game keeps its files: the override, else
  // $XDG_DATA_HOME/<data folder> (when absolute), else
  // $HOME/.local/share/<data folder>. Created (with an error logged on
  // failure) the first time it is asked for.
  static std::filesystem::path persistentDataPath();
  // An empty path removes the override (the --data-dir flag sets it).
  static void SetPersistentDataPath(const std::filesystem::path& path);
  // The folder's name, set at start-up from the game's settings.
  static void SetDataFolderName(const std::string& name);

  static std::string identifier();
  static void SetIdentifier(const std::string& id);
  static std::string version();

  static RuntimePlatform platform();
  // Lets tests exercise platform-dependent code; the desktop is LinuxPlayer.
  static void SetPlatform(RuntimePlatform platform);
  static bool isMobilePlatform();

  static bool isDevelopmentBuild();
  static void SetDevelopmentBuild(bool on);

  // Frames per second the front end aims for; -1 means the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Asks the main loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  // For a new session in the same process (tests, the headless runner).
  static void ClearQuitRequest();

  // Root of the game's content: SetContentPath, else $TRAMLINE_CONTENT, else
  // the folder the build was configured with.
  static std::filesystem::path contentPath();
  // An empty path removes the override.
  static void SetContentPath(const std::filesystem::path& path);
};

const char* ToString(RuntimePlatform platform);

}  // namespace engine
