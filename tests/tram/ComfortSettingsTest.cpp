#include <filesystem>
#include <functional>
#include <map>

#include "flow/ScreensFixture.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "tram/CameraFollow.h"
#include "tram/CameraShake.h"
#include "tram/ComfortPrefs.h"
#include "tram/ComfortSettingsPanel.h"

using comfort::Binding;
using engine::KeyCode;
using engine::PlayerPrefs;

namespace {

// The comfort rows of the real settings panel, pressed as a player does.
class ComfortSettings : public ScreensTest {
 protected:
  void OpenSettings() {
    Click("Settings Button");
    ASSERT_TRUE(Named("Settings Panel")->activeInHierarchy());
  }
  void PressKey(KeyCode k) {
    engine::InputFeed::PressKey(k);
    engine::InputFeed::ReleaseKey(k);
    Frames(3);
  }
  static std::string Value(const std::string& row) { return Get<engine::Text>(row + " Button Caption")->text; }
  static float UiScale() { return Get<engine::CanvasScaler>("UI")->userScale; }
  // The noise a crash puts on the tram's camera (zero when the shake is off).
  static float CrashShake() {
    auto shakes = engine::FindObjectsOfType<CameraShake>();
    if (shakes.empty()) return -1;
    // The tram's shake finds the follow camera on its first hit, as a crash does.
    if (!shakes.front()->virtualCamera && CameraFollow::instance)
      shakes.front()->virtualCamera = CameraFollow::instance->FollowCam;
    if (!shakes.front()->virtualCamera) return -1;
    shakes.front()->CrashShakeCam();
    return shakes.front()->virtualCamera->noise.amplitudeGain;
  }
};

TEST_F(ComfortSettings, DefaultsAreTheGameAsItWas) {
  LoadScene(1);
  OpenSettings();
  EXPECT_EQ(Value("Camera Shake"), "ON");
  EXPECT_EQ(Value("Larger UI"), "OFF");
  EXPECT_EQ(Value("Drive Key"), "SPACE");
  EXPECT_EQ(Value("Pause Key"), "ESCAPE");
  EXPECT_FLOAT_EQ(UiScale(), 1.f);
  EXPECT_GT(CrashShake(), 0.f);
  // Showing the rows writes nothing.
  for (const char* key : {comfort::kCameraShakeKey, comfort::kLargeUiKey, comfort::kDriveKeyKey, comfort::kPauseKeyKey})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(ComfortSettings, RowsSetByThePlayerLastThroughARestart) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("tramline-comfort-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dataDir));
  LoadScene(1);
  OpenSettings();
  Click("Camera Shake Button");
  Click("Larger UI Button");
  Click("Drive Key Button");
  EXPECT_EQ(Value("Drive Key"), "PRESS A KEY");
  PressKey(KeyCode::K);
  Click("Pause Key Button");
  PressKey(KeyCode::P);
  EXPECT_EQ(Value("Camera Shake"), "OFF");
  EXPECT_EQ(Value("Larger UI"), "ON");
  EXPECT_EQ(Value("Drive Key"), "K");
  EXPECT_EQ(Value("Pause Key"), "P");
  EXPECT_FLOAT_EQ(UiScale(), comfort::kLargeUiScale);
  EXPECT_FLOAT_EQ(CrashShake(), 0.f);

  // The game quits and starts again: a new world, the file opened anew.
  Restart(RemoteSwitches(false));
  PlayerPrefs::UseStore(nullptr);
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dataDir));
  LoadScene(1);
  // The larger UI is there from the start, before the settings are opened.
  EXPECT_FLOAT_EQ(UiScale(), comfort::kLargeUiScale);
  EXPECT_FLOAT_EQ(CrashShake(), 0.f);
  EXPECT_EQ(comfort::BoundKey(Binding::Drive), KeyCode::K);
  EXPECT_EQ(comfort::BoundKey(Binding::Pause), KeyCode::P);
  OpenSettings();
  EXPECT_EQ(Value("Camera Shake"), "OFF");
  EXPECT_EQ(Value("Larger UI"), "ON");
  EXPECT_EQ(Value("Drive Key"), "K");
  EXPECT_EQ(Value("Pause Key"), "P");
  // And back to the defaults the same way.
  Click("Camera Shake Button");
  Click("Larger UI Button");
  EXPECT_FLOAT_EQ(UiScale(), 1.f);
  EXPECT_GT(CrashShake(), 0.f);
  PlayerPrefs::UseStore(nullptr);
  std::filesystem::remove_all(dataDir);
}

TEST_F(ComfortSettings, RebindsRefuseClashesAndBadStoredKeysReadAsTheDefault) {
  LoadScene(1);
  struct Case {
    Binding binding;
    KeyCode pressed;
    KeyCode drive, pause;  // what is bound afterwards
  };
  const Case cases[] = {
      {Binding::Drive, KeyCode::Escape, KeyCode::Space, KeyCode::Escape},  // Esc cancels a drive rebind
      {Binding::Pause, KeyCode::Space, KeyCode::Space, KeyCode::Escape},   // the drive key's: refused
      {Binding::Drive, KeyCode::Mouse0, KeyCode::Space, KeyCode::Escape},  // a click is not a key: still waiting...
      {Binding::Drive, KeyCode::W, KeyCode::W, KeyCode::Escape},           // ...and the next key is taken
      {Binding::Pause, KeyCode::Space, KeyCode::W, KeyCode::Space},        // free again now
  };
  for (const Case& c : cases) {
    if (!comfort::RebindPending(c.binding)) comfort::BeginRebind(c.binding);
    comfort::TakeKeyForRebind(c.pressed);
    EXPECT_EQ(comfort::BoundKey(Binding::Drive), c.drive) << engine::KeyCodeName(c.pressed);
    EXPECT_EQ(comfort::BoundKey(Binding::Pause), c.pause) << engine::KeyCodeName(c.pressed);
  }
  EXPECT_FALSE(comfort::TakeKeyForRebind(KeyCode::A)) << "no rebind is waiting";

  PlayerPrefs::SetString(comfort::kDriveKeyKey, "Hyper");
  PlayerPrefs::SetString(comfort::kPauseKeyKey, "Mouse1");
  EXPECT_EQ(comfort::BoundKey(Binding::Drive), KeyCode::Space);
  EXPECT_EQ(comfort::BoundKey(Binding::Pause), KeyCode::Escape);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "\"DriveKey\" holds \"Hyper\""));
  EXPECT_EQ(PlayerPrefs::GetString(comfort::kDriveKeyKey), "Hyper") << "a bad value is read past, not overwritten";
}

}  // namespace

namespace {

// Counts what is read of each key, over a store in memory.
class CountingStore final : public engine::PrefsStore {
 public:
  explicit CountingStore(std::map<std::string, int>& reads) : reads_(reads) {}
  std::optional<engine::PrefValue> Get(const std::string& key) override {
    ++reads_[key];
    return inner_.Get(key);
  }
  bool Set(const std::string& key, const engine::PrefValue& value) override { return inner_.Set(key, value); }
  bool SetAll(const engine::PrefWrites& values) override { return inner_.SetAll(values); }
  bool Has(const std::string& key) override { return inner_.Has(key); }
  bool Delete(const std::string& key) override { return inner_.Delete(key); }
  bool DeleteAll() override { return inner_.DeleteAll(); }
  bool Flush() override { return true; }
  std::string Describe() const override { return "counting"; }

 private:
  engine::MemoryPrefsStore inner_;
  std::map<std::string, int>& reads_;
};

// The larger UI and the camera shake are asked for on every frame; the
// store is read again only when they change, however they change.
TEST(ComfortPrefsTest, TheSettingsAreReadFromTheStoreOnlyWhenTheyChange) {
  std::map<std::string, int> reads;
  PlayerPrefs::UseStore(std::make_unique<CountingStore>(reads));
  // A huge value that would be read in full on every frame.
  PlayerPrefs::SetString(comfort::kLargeUiKey, std::string(1 << 20, 'x'));
  for (int frame = 0; frame < 1000; ++frame) {
    EXPECT_FALSE(comfort::LargeUi());
    EXPECT_TRUE(comfort::CameraShakeOn());
  }
  EXPECT_EQ(reads[comfort::kLargeUiKey], 1);
  EXPECT_EQ(reads[comfort::kCameraShakeKey], 1);

  struct Change {
    const char* what;
    std::function<void()> change;
    bool largeUi, shake;
  };
  const Change changes[] = {
      {"through the settings", [] { comfort::SetLargeUi(true); }, true, true},
      {"written by anything", [] { PlayerPrefs::SetInt(comfort::kCameraShakeKey, 0); }, true, false},
      {"deleted", [] { PlayerPrefs::DeleteKey(comfort::kLargeUiKey); }, false, false},
      {"everything deleted", [] { PlayerPrefs::DeleteAll(); }, false, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    for (int frame = 0; frame < 100; ++frame) {
      EXPECT_EQ(comfort::LargeUi(), c.largeUi);
      EXPECT_EQ(comfort::CameraShakeOn(), c.shake);
    }
  }
  EXPECT_LE(reads[comfort::kLargeUiKey], 1 + 4);
  EXPECT_LE(reads[comfort::kCameraShakeKey], 1 + 4);
  PlayerPrefs::UseStore(nullptr);
}

}  // namespace
