/*
 * Checks what the engine reports about its surroundings: data and content folders, identity,
 * platform, build kind, memory, screen and quality levels. Most of these values sit in static
 * engine state or in the process environment, which tests in one process share. Tests therefore
 * put back much of what they change, through ScopedEnv, the fixture's TearDown or calls at their
 * end. The data path tests work in a temporary folder, since asking for the path also creates it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "PrefsTestSupport.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/SystemInfo.h"

using engine::Application;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // A null value unsets the variable while the object lives. The name pointer is kept, not copied,
  // so it must outlive the object, as a string literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Objects on the same variable must end in reverse order of creation, as scoping ensures, so
  // that each puts back the value it found.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set at all, which is different from being set to an empty
  // string.
  std::optional<std::string> old_;
};

class ApplicationFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    // As start-up does from the game's settings.
    Application::SetDataFolderName("tramline");
  }
  // Runs even when a test stops at a failed assertion, so a path override does not reach the next
  // test.
  void TearDown() override {
    Application::SetPersistentDataPath({});
    Application::SetContentPath({});
  }
  prefs_test::TempDir dir_;
};

TEST_F(ApplicationFacts, DataPathFollowsXdgDataHome) {
  // The temporary path string lives until the end of this statement, which is long enough because
  // setenv copies it.
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.path() / "xdg").c_str());
  fs::path p = Application::persistentDataPath();
  EXPECT_EQ(p, dir_.path() / "xdg" / "tramline");
  // Nothing in the test makes this folder, so reading the path must have done it.
  EXPECT_TRUE(fs::is_directory(p));
}

TEST_F(ApplicationFacts, DataPathFallsBackToHome) {
  ScopedEnv home("HOME", dir_.path().c_str());
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Application::persistentDataPath(), dir_.path() / ".local" / "share" / "tramline");
  }
  // XDG base directory rules: a relative value is invalid and ignored.
  ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
  EXPECT_EQ(Application::persistentDataPath(), dir_.path() / ".local" / "share" / "tramline");
  EXPECT_TRUE(fs::is_directory(dir_.path() / ".local" / "share" / "tramline"));
}

TEST_F(ApplicationFacts, OverrideWinsAndCanBeCleared) {
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.path() / "xdg").c_str());
  Application::SetPersistentDataPath(dir_.path() / "custom" / "data");
  EXPECT_EQ(Application::persistentDataPath(), dir_.path() / "custom" / "data");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "custom" / "data"));
  // An empty path lifts the override, and the environment decides again.
  Application::SetPersistentDataPath({});
  EXPECT_EQ(Application::persistentDataPath(), dir_.path() / "xdg" / "tramline");
}

TEST_F(ApplicationFacts, UncreatableDataPathIsReported) {
  // A regular file stands where a parent folder is needed, so creating "sub" below it has to fail.
  prefs_test::WriteAll(dir_.path() / "file", "x");
  Application::SetPersistentDataPath(dir_.path() / "file" / "sub");
  // Capture starts after the path is set, so the warning has to come from reading it. The path is
  // still returned although the folder could not be made.
  engine::LogCapture log;
  EXPECT_EQ(Application::persistentDataPath(), dir_.path() / "file" / "sub");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "cannot create the data folder"));
}

TEST_F(ApplicationFacts, ContentPathPrecedence) {
  // Hides any value from the outer environment so that the compiled-in folder shows first. Each
  // later step adds a stronger source: the variable beats that folder, and SetContentPath beats
  // the variable.
  ScopedEnv none("TRAMLINE_CONTENT", nullptr);
  EXPECT_EQ(Application::contentPath(), fs::path(TRAMLINE_CONTENT_DIR));
  ScopedEnv env("TRAMLINE_CONTENT", "/srv/tramline/content");
  EXPECT_EQ(Application::contentPath(), fs::path("/srv/tramline/content"));
  Application::SetContentPath(dir_.path());
  EXPECT_EQ(Application::contentPath(), dir_.path());
}

TEST_F(ApplicationFacts, IdentityAndPlatform) {
  std::string before = Application::identifier();
  Application::SetIdentifier("com.example.other");
  EXPECT_EQ(Application::identifier(), "com.example.other");
  Application::SetIdentifier(before);
  // A data folder name must stay one folder inside the data home.
  engine::LogCapture log;
  // An empty name would point at the data home itself, ".." at its parent and "a/b" two levels
  // down. Each one is expected to log its own message.
  for (const char* bad : {"", "..", "a/b"}) Application::SetDataFolderName(bad);
  EXPECT_EQ(log.Count("is not a data folder name"), 3);
  EXPECT_EQ(Application::version(), TRAMLINE_VERSION);

  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  // The mobile answer follows the platform set here. Linux is put back below because the setting
  // outlasts the test.
  Application::SetPlatform(engine::RuntimePlatform::Android);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(ApplicationFacts, BuildFlagFrameRateAndQuit) {
#ifdef NDEBUG
  EXPECT_FALSE(Application::isDevelopmentBuild());
#else
  EXPECT_TRUE(Application::isDevelopmentBuild());
#endif
  // Flips whatever the build started with, so the change is real with or without NDEBUG.
  bool was = Application::isDevelopmentBuild();
  Application::SetDevelopmentBuild(!was);
  EXPECT_EQ(Application::isDevelopmentBuild(), !was);
  Application::SetDevelopmentBuild(was);

  EXPECT_EQ(Application::targetFrameRate(), -1);
  Application::SetTargetFrameRate(60);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Application::SetTargetFrameRate(-1);

  EXPECT_FALSE(Application::quitRequested());
  // Quit raises a flag and the process runs on, which is why the request can be read and cleared
  // here.
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::quitRequested());
}

TEST(SystemInfo, MemorySizeComesFromMeminfoUnlessOverridden) {
  int measured = engine::SystemInfo::systemMemorySize();
  EXPECT_GT(measured, 0);
  engine::SystemInfo::SetSystemMemorySizeOverride(512);
  EXPECT_EQ(engine::SystemInfo::systemMemorySize(), 512);
  // Zero removes the override, so the measured size comes back.
  engine::SystemInfo::SetSystemMemorySizeOverride(0);
  EXPECT_EQ(engine::SystemInfo::systemMemorySize(), measured);
}

TEST(SystemInfo, ParsesMemTotal) {
  // The value is found by its label, not its position, and converted from kB: 16384000 / 1024 =
  // 16000. A missing label or a value that is not a number gives 0.
  EXPECT_EQ(engine::SystemInfo::ParseMemTotalMb("MemFree:  100 kB\nMemTotal:       16384000 kB\n"),
            16000);
  EXPECT_EQ(engine::SystemInfo::ParseMemTotalMb("MemFree: 1 kB\n"), 0);
  EXPECT_EQ(engine::SystemInfo::ParseMemTotalMb("MemTotal: lots\n"), 0);
}

TEST(SystemInfo, DescribesTheMachine) {
  EXPECT_FALSE(engine::SystemInfo::deviceModel().empty());
  // With a start position of 0, rfind can match only at index 0, so this is a prefix check.
  EXPECT_EQ(engine::SystemInfo::operatingSystem().rfind("Linux ", 0), 0u);
  EXPECT_GE(engine::SystemInfo::processorCount(), 1);
}

TEST(Screen, SizeSleepAndFullScreen) {
  engine::Screen::SetSize(800, 600);
  EXPECT_EQ(engine::Screen::width(), 800);
  EXPECT_EQ(engine::Screen::height(), 600);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
  engine::Screen::SetFullScreen(true);
  EXPECT_TRUE(engine::Screen::fullScreen());
  engine::Screen::SetFullScreen(false);
}

TEST(QualitySettings, LevelsApplyPresetsAndFieldsAreSettable) {
  using engine::QualitySettings;
  QualitySettings::Reset();
  auto names = QualitySettings::names();
  ASSERT_FALSE(names.empty());
  // After Reset the highest index is active, and index 0 is the lowest quality.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()) - 1);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);

  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(names[0], "Very Low");
  EXPECT_GT(QualitySettings::globalTextureMipmapLimit(), 0);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 0);

  // Levels outside the range are clamped to the nearest end: 1000 gives the last level and -3
  // gives level 0.
  QualitySettings::SetQualityLevel(1000);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()) - 1);
  QualitySettings::SetQualityLevel(-3);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

  // These setters replace single values on top of the level chosen above. The Reset at the end
  // keeps them from leaking into later tests.
  QualitySettings::SetGlobalTextureMipmapLimit(2);
  QualitySettings::SetPixelLightCount(3);
  QualitySettings::SetRenderPipeline("LowEnd");
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 2);
  EXPECT_EQ(QualitySettings::pixelLightCount(), 3);
  EXPECT_EQ(QualitySettings::renderPipeline(), "LowEnd");
  QualitySettings::Reset();
  EXPECT_EQ(QualitySettings::renderPipeline(), "");
}

}  // namespace
