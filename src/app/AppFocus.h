#pragma once

namespace app {

// The app going to the background (focus lost) or coming back: the world's
// components hear OnApplicationFocus and OnApplicationPause, and the ads
// SDK's app-state notifier hears background / foreground. The window's
// focus changes and input scripts both come through here.
void SendAppFocus(bool focused);

}  // namespace app
