#pragma once
#include "platform/desktop/window/DesktopEvents.h"

namespace app {

// The window's key and focus decisions as the game makes them: the drive and
// pause keys come from the player's settings, a rebind waiting in the
// settings panel takes the next key, and focus changes send the game to the
// background and back.
platform::desktop::DesktopEventHooks GameEventHooks();

}  // namespace app
