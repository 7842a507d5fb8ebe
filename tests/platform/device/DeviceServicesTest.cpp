/*
 * Checks the static device services for vibration, sharing and settings screens, each of which
 * forwards to a backend that can be swapped. With a fake backend a test reads back the recorded
 * calls; with the real desktop backend it supplies a hook and watches what arrives there. Backends
 * and hooks outlive a single test, so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include "platform/device/ShareSheet.h"
#include "platform/device/SystemSettings.h"
#include "platform/device/Vibration.h"
#include "platform/engine/core/Debug.h"

namespace {

using namespace platform::device;

class DeviceServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEcho(false); }
  // The hooks set by the tests capture local variables by reference. They have to be cleared here,
  // because a later call through them would touch variables that no longer exist.
  void TearDown() override {
    Vibration::UseReal();
    DesktopVibration::SetRumbleHook(nullptr);
    ShareSheet::UseReal();
    DesktopShare::SetClipboardHook(nullptr);
    SystemSettings::UseReal();
  }
};

TEST_F(DeviceServicesTest, VibrationRecordsValidPulsesAndRejectsBadOnes) {
  auto fake = Vibration::UseFake();
  engine::LogCapture log;
  Vibration::Vibrate(100);
  Vibration::Vibrate(40, 128);
  Vibration::Vibrate(60000);  // cut to the longest pulse
  // The last four calls have a duration or amplitude out of range: durations must be above 0, and
  // the amplitudes 0 and 256 lie just outside 1 to 255. Each one logs a line and records no pulse,
  // whereas a pulse that is too long is shortened and kept.
  Vibration::Vibrate(0);
  Vibration::Vibrate(-5);
  Vibration::Vibrate(100, 0);
  Vibration::Vibrate(100, 256);

  std::vector<VibrationPulse> expected = {
      {100, Vibration::kDefaultAmplitude},
      {40, 128},
      {Vibration::kMaxMilliseconds, Vibration::kDefaultAmplitude}};
  EXPECT_EQ(fake->Pulses(), expected);
  EXPECT_EQ(log.Count("Vibrate ignored"), 4);
}

TEST_F(DeviceServicesTest, DesktopVibrationRumblesThroughTheHookOnly) {
  Vibration::UseReal();
  Vibration::Vibrate(100);  // no hook yet: nothing happens, nothing breaks

  std::vector<std::pair<int, float>> rumbles;
  DesktopVibration::SetRumbleHook(
      [&](int ms, float strength) { rumbles.emplace_back(ms, strength); });
  Vibration::Vibrate(100, 255);
  Vibration::Vibrate(30, 51);
  ASSERT_EQ(rumbles.size(), 2u);
  // The hook receives the amplitude as a fraction of 255, so 255 becomes 1.0 and 51 becomes 0.2.
  // The duration passes through unchanged.
  EXPECT_EQ(rumbles[0], std::make_pair(100, 1.0f));
  EXPECT_EQ(rumbles[1].first, 30);
  EXPECT_FLOAT_EQ(rumbles[1].second, 0.2f);
}

TEST_F(DeviceServicesTest, ShareFakeRecordsSubjectAndText) {
  auto fake = ShareSheet::UseFake();
  EXPECT_TRUE(ShareSheet::ShareText("Tramline", "Drive my tram! https://example.com"));
  std::vector<SharedText> expected = {{"Tramline", "Drive my tram! https://example.com"}};
  EXPECT_EQ(fake->Shared(), expected);
}

TEST_F(DeviceServicesTest, DesktopShareCopiesTheMessageToTheClipboard) {
  ShareSheet::UseReal();
  engine::LogCapture log;
  // Without a clipboard hook sharing fails with a warning, and the caller learns of it from the
  // false result.
  EXPECT_FALSE(ShareSheet::ShareText("subject", "no clipboard yet"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no clipboard"));

  std::string clipboard;
  DesktopShare::SetClipboardHook([&](const std::string& t) {
    clipboard = t;
    return true;
  });
  EXPECT_TRUE(ShareSheet::ShareText("subject", "come ride"));
  // Only the text is copied; the subject does not reach the clipboard.
  EXPECT_EQ(clipboard, "come ride");
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "copied to the clipboard"));

  // The hook's own result decides the outcome: false means that the copy failed, which has a
  // different warning from having no hook at all.
  DesktopShare::SetClipboardHook([](const std::string&) { return false; });
  EXPECT_FALSE(ShareSheet::ShareText("subject", "refused"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "clipboard refused"));
}

TEST_F(DeviceServicesTest, SettingsScreensAreUnsupportedOnTheDesktop) {
  SystemSettings::UseReal();
  engine::LogCapture log;
  EXPECT_FALSE(SystemSettings::OpenWifiSettings());
  EXPECT_FALSE(SystemSettings::OpenDataRoamingSettings());
  EXPECT_EQ(log.Count("only Android can open system settings screens"), 2);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Wi-Fi"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "data roaming"));
}

TEST_F(DeviceServicesTest, SettingsFakeRecordsWhichScreenAndPlaysFailure) {
  auto fake = SystemSettings::UseFake();
  EXPECT_TRUE(SystemSettings::OpenDataRoamingSettings());
  // A failing fake still records the request, which is why the Wi-Fi screen appears in the
  // expected list below.
  fake->succeed = false;
  EXPECT_FALSE(SystemSettings::OpenWifiSettings());
  std::vector<SettingsScreen> expected = {SettingsScreen::DataRoaming, SettingsScreen::Wifi};
  EXPECT_EQ(fake->Opened(), expected);
}

}  // namespace
