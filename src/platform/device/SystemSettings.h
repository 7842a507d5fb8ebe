#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::device {

enum class SettingsScreen { Wifi, DataRoaming };

class SystemSettingsBackend {
 public:
  virtual ~SystemSettingsBackend() = default;
  // True when the screen was opened.
  virtual bool Open(SettingsScreen screen) = 0;
};

// Only a phone has system settings screens to open; the desktop says so.
class DesktopSystemSettings : public SystemSettingsBackend {
 public:
  bool Open(SettingsScreen screen) override;
};

class RecordingSystemSettings : public SystemSettingsBackend {
 public:
  bool Open(SettingsScreen screen) override;
  std::vector<SettingsScreen> Opened() const;
  // What Open reports, to play a device that cannot open the screen.
  std::atomic<bool> succeed{true};

 private:
  mutable std::mutex mutex_;
  std::vector<SettingsScreen> opened_;
};

class SystemSettings {
 public:
  static bool OpenWifiSettings();
  static bool OpenDataRoamingSettings();

  // nullptr restores the desktop backend.
  static void SetBackend(std::shared_ptr<SystemSettingsBackend> backend);
  static std::shared_ptr<RecordingSystemSettings> UseFake();
  static void UseReal();
};

const char* ToString(SettingsScreen screen);

}  // namespace platform::device
