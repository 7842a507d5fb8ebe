/*
 * Checks and clamps a vibration request, then passes it to the installed backend: a controller
 * rumble hook on the desktop, or a list when faked. Vibrate holds the validation, so a backend
 * called through it sees 1 to 5000 ms and an amplitude of -1 or 1 to 255. Backend and hook each
 * have a mutex, held only while the pointer or function is copied or replaced.
 */
#include "platform/device/Vibration.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/Debug.h"

namespace platform::device {
namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
DesktopVibration::RumbleHook& Hook() {
  static DesktopVibration::RumbleHook hook;
  return hook;
}

std::mutex& BackendMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<VibrationBackend>& Backend() {
  static std::shared_ptr<VibrationBackend> backend = std::make_shared<DesktopVibration>();
  return backend;
}

std::shared_ptr<VibrationBackend> Current() {
  std::lock_guard lock(BackendMutex());
  return Backend();
}

}  // namespace

void DesktopVibration::SetRumbleHook(RumbleHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

void DesktopVibration::Pulse(int milliseconds, int amplitude) {
  RumbleHook hook;
  {
    std::lock_guard lock(HookMutex());
    // Called after unlocking, so a slow hook does not block SetRumbleHook and one that replaces
    // itself cannot deadlock.
    hook = Hook();
  }
  if (!hook) return;
  // A controller has no "default" strength; a firm rumble reads like a phone's buzz.
  float strength = amplitude == Vibration::kDefaultAmplitude ? 0.75f : amplitude / 255.0f;
  // Amplitude 51 arrives as 51 / 255 = 0.2 and 255 as 1; the default of -1 has become 0.75.
  hook(milliseconds, strength);
}

void RecordingVibration::Pulse(int milliseconds, int amplitude) {
  std::lock_guard lock(mutex_);
  pulses_.push_back({milliseconds, amplitude});
}

std::vector<VibrationPulse> RecordingVibration::Pulses() const {
  std::lock_guard lock(mutex_);
  return pulses_;
}

void RecordingVibration::Clear() {
  std::lock_guard lock(mutex_);
  pulses_.clear();
}

void Vibration::Vibrate(long milliseconds) { Vibrate(milliseconds, kDefaultAmplitude); }

void Vibration::Vibrate(long milliseconds, int amplitude) {
  if (milliseconds <= 0) {
    engine::Debug::LogWarning("Vibrate ignored: duration must be positive, got " +
                              std::to_string(milliseconds) + " ms");
    return;
  }
  if (amplitude != kDefaultAmplitude && (amplitude < 1 || amplitude > 255)) {
    engine::Debug::LogWarning("Vibrate ignored: amplitude must be 1..255 or the default, got " +
                              std::to_string(amplitude));
    return;
  }
  // The cut comes before the cast, because a long may not fit an int: 3000000000 becomes 5000 here
  // instead of an unrelated number.
  int ms = static_cast<int>(std::min<long>(milliseconds, kMaxMilliseconds));
  Current()->Pulse(ms, amplitude);
}

void Vibration::SetBackend(std::shared_ptr<VibrationBackend> backend) {
  std::lock_guard lock(BackendMutex());
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopVibration>();
}

std::shared_ptr<RecordingVibration> Vibration::UseFake() {
  auto fake = std::make_shared<RecordingVibration>();
  SetBackend(fake);
  return fake;
}

void Vibration::UseReal() { SetBackend(nullptr); }

}  // namespace platform::device
