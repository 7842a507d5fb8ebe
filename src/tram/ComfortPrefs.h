#pragma once
#include <string>

#include "platform/engine/input/KeyCode.h"

// The player's comfort settings on the desktop, kept in the preferences
// store: camera shake on hits, a larger UI, and the keys that drive the tram
// and pause the game. The defaults are the game as it always played:
// shake on, the UI at its size, Space drives, Esc pauses (Esc always works
// as the back key, whatever the pause key is).
namespace comfort {

inline constexpr const char* kCameraShakeKey = "CameraShake";  // int, 1
inline constexpr const char* kLargeUiKey = "LargeUI";          // int, 0
inline constexpr const char* kDriveKeyKey = "DriveKey";        // text, "Space"
inline constexpr const char* kPauseKeyKey = "PauseKey";        // text, "Escape"

inline constexpr engine::KeyCode kDefaultDriveKey = engine::KeyCode::Space;
inline constexpr engine::KeyCode kDefaultPauseKey = engine::KeyCode::Escape;
// How much bigger the larger UI draws everything.
inline constexpr float kLargeUiScale = 1.15f;

bool CameraShakeOn();
void SetCameraShake(bool on);
bool LargeUi();
void SetLargeUi(bool on);

enum class Binding { Drive, Pause };
// The bound key; a stored name that is not a key the game can bind reads as
// the default (with a warning).
engine::KeyCode BoundKey(Binding b);
// False (and nothing stored) for a key that cannot be bound: none, a mouse
// button, or the key the other binding already uses.
bool Bind(Binding b, engine::KeyCode key);
bool Bindable(engine::KeyCode key);

// A rebind waits for the next key the player presses. Whoever reads keys
// first (the window's key events, or the settings rows reading the frame's
// input) hands it over here; Esc cancels a drive-key rebind.
void BeginRebind(Binding b);
bool RebindPending(Binding b);
void CancelRebind();
// True when a rebind was waiting and took (or refused) `key`: the key is
// then spent on the rebind and does nothing else.
bool TakeKeyForRebind(engine::KeyCode key);

// The key's name as the rows show it ("SPACE", "ESCAPE", "K").
std::string KeyLabel(engine::KeyCode key);

}  // namespace comfort
