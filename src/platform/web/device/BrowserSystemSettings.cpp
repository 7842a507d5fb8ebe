// In a browser, as on the desktop, no system settings screen can be opened:
// the player is told so in the log and the game shows its own hint.
#include <string>

#include "platform/device/SystemSettings.h"
#include "platform/engine/core/Debug.h"

namespace platform::device {

bool DesktopSystemSettings::Open(SettingsScreen screen) {
  engine::Debug::LogWarning(std::string("Cannot open the ") + ToString(screen) +
                            " settings screen: a web page cannot open system settings, and only Android can");
  return false;
}

}  // namespace platform::device
