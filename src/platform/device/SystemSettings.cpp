#include "platform/device/SystemSettings.h"

#include <string>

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
