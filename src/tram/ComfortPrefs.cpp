#include "tram/ComfortPrefs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/engine/prefs/PlayerPrefs.h"

namespace comfort {
namespace {

using engine::KeyCode;
using engine::PlayerPrefs;

// One slot serves both bindings, so beginning a second rebind replaces the first.
std::optional<Binding> g_pending;

const char* PrefKey(Binding b) { return b == Binding::Drive ? kDriveKeyKey : kPauseKeyKey; }
KeyCode Default(Binding b) { return b == Binding::Drive ? kDefaultDriveKey : kDefaultPauseKey; }
Binding Other(Binding b) { return b == Binding::Drive ? Binding::Pause : Binding::Drive; }

// The name must match exactly, case included; code 0 is not searched.
std::optional<KeyCode> KeyNamed(const std::string& name) {
  for (int i = 1; i < engine::kKeyCodeCount; ++i)
    if (engine::KeyCodeName(KeyCode(i)) == name) return KeyCode(i);
  return std::nullopt;
}

}  // namespace

namespace {
// A setting read on every frame is read from the store only when it changed:
// the store may be slow, and its value large.
struct CachedFlag {
  const char* key;
  int fallback;
  uint64_t stamp = UINT64_MAX;
  bool on = false;
  bool Get() {
    const uint64_t now = PlayerPrefs::ChangeStamp(key);
    if (now != stamp) {
      stamp = now;
      on = PlayerPrefs::GetInt(key, fallback) != 0;
    }
    return on;
  }
};
// Each game reads them afresh from its own store.
engine::WorldLocal<CachedFlag> g_shake{CachedFlag{kCameraShakeKey, 1}};
engine::WorldLocal<CachedFlag> g_largeUi{CachedFlag{kLargeUiKey, 0}};
}  // namespace

bool CameraShakeOn() { return g_shake->Get(); }
void SetCameraShake(bool on) {
  PlayerPrefs::SetInt(kCameraShakeKey, on ? 1 : 0);
  PlayerPrefs::Save();
}

bool LargeUi() { return g_largeUi->Get(); }
void SetLargeUi(bool on) {
  PlayerPrefs::SetInt(kLargeUiKey, on ? 1 : 0);
  PlayerPrefs::Save();
}

bool Bindable(KeyCode key) {
  if (key == KeyCode::None) return false;
  const int k = int(key);
  return !(k >= int(KeyCode::Mouse0) && k < int(KeyCode::Mouse0) + engine::kMouseButtonCount);
}

namespace {
KeyCode ReadBoundKey(Binding b) {
  if (!PlayerPrefs::HasKey(PrefKey(b))) return Default(b);
  const std::string name = PlayerPrefs::GetString(PrefKey(b), "");
  auto key = KeyNamed(name);
  if (!key || !Bindable(*key)) {
    engine::Debug::LogWarning(std::string("Comfort settings: \"") + PrefKey(b) + "\" holds \"" + name +
                              "\", not a key the game can bind; using " +
                              std::string(engine::KeyCodeName(Default(b))));
    return Default(b);
  }
  return *key;
}

// The settings panel shows both keys on every frame: each is read from the
// store again only when it changed there (and a bad value warns once).
struct CachedKey {
  Binding binding;
  uint64_t stamp = UINT64_MAX;
  KeyCode key = KeyCode::None;
  KeyCode Get() {
    const uint64_t now = PlayerPrefs::ChangeStamp(PrefKey(binding));
    if (now != stamp) {
      stamp = now;
      key = ReadBoundKey(binding);
    }
    return key;
  }
};
CachedKey g_driveKey{Binding::Drive};
CachedKey g_pauseKey{Binding::Pause};
}  // namespace

KeyCode BoundKey(Binding b) { return b == Binding::Drive ? g_driveKey.Get() : g_pauseKey.Get(); }

bool Bind(Binding b, KeyCode key) {
  if (!Bindable(key) || key == BoundKey(Other(b))) return false;
  PlayerPrefs::SetString(PrefKey(b), std::string(engine::KeyCodeName(key)));
  PlayerPrefs::Save();
  return true;
}

void BeginRebind(Binding b) { g_pending = b; }
bool RebindPending(Binding b) { return g_pending == b; }
void CancelRebind() { g_pending.reset(); }

bool TakeKeyForRebind(KeyCode key) {
  // A mouse button is not consumed and leaves the rebind waiting, so a click can't end it.
  if (!g_pending || !Bindable(key)) return false;
  const Binding b = *g_pending;
  g_pending.reset();
  // Escape cancels only for Drive; for Pause it goes on to Bind, since it is the default pause
  // key.
  if (key == KeyCode::Escape && b == Binding::Drive) return true;  // cancelled
  // With Drive on Space, pressing Space for Pause is refused, yet the rebind is over and the key
  // counts as spent.
  if (!Bind(b, key))
    engine::Debug::LogWarning("Comfort settings: " + std::string(engine::KeyCodeName(key)) +
                              " already does the other job; the key stays as it was");
  return true;
}

std::string KeyLabel(KeyCode key) {
  std::string s(engine::KeyCodeName(key));
  // The parameter is unsigned char because toupper is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

}  // namespace comfort
