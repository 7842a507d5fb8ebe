#pragma once
#include "app/AppFocus.h"
#include "tram/ComfortPrefs.h"

namespace app {

// The game's side of a front end's key and focus hooks: a key the settings'
// rebinding takes, the bound pause and drive keys, and the app's focus. Each
// front end's events backend declares its own hooks with these members.
template <class Hooks>
void FillGameKeyHooks(Hooks& hooks) {
  hooks.takeKey = [](engine::KeyCode key) { return comfort::TakeKeyForRebind(key); };
  hooks.pauseKey = [] { return comfort::BoundKey(comfort::Binding::Pause); };
  hooks.driveKey = [] { return comfort::BoundKey(comfort::Binding::Drive); };
  hooks.focusChanged = [](bool focused) { SendAppFocus(focused); };
}

}  // namespace app
