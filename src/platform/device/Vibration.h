#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::device {

// Where a vibration pulse ends up: the phone's motor on a device, a game
// controller's rumble on the desktop, a list in tests.
class VibrationBackend {
 public:
  virtual ~VibrationBackend() = default;
  // amplitude is 1..255, or Vibration::kDefaultAmplitude.
  virtual void Pulse(int milliseconds, int amplitude) = 0;
};

// Rumbles a connected game controller through the hook the front end sets;
// without a hook (no controller support, headless) a pulse does nothing.
class DesktopVibration : public VibrationBackend {
 public:
  // strength is 0..1. The hook runs on the calling (main) thread.
  using RumbleHook = std::function<void(int milliseconds, float strength)>;
  static void SetRumbleHook(RumbleHook hook);
  void Pulse(int milliseconds, int amplitude) override;
};

struct VibrationPulse {
  int milliseconds;
  int amplitude;
  bool operator==(const VibrationPulse&) const = default;
};

class RecordingVibration : public VibrationBackend {
 public:
  void Pulse(int milliseconds, int amplitude) override;
  std::vector<VibrationPulse> Pulses() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<VibrationPulse> pulses_;
};

class Vibration {
 public:
  // The device's own strength, as a phone's vibrator uses when none is asked.
  static constexpr int kDefaultAmplitude = -1;
  // A pulse is a short buzz; anything longer is cut so that a bad value
  // cannot leave a controller rumbling.
  static constexpr int kMaxMilliseconds = 5000;

  static void Vibrate(long milliseconds);
  static void Vibrate(long milliseconds, int amplitude);

  // nullptr restores the desktop backend.
  static void SetBackend(std::shared_ptr<VibrationBackend> backend);
  // Installs and returns a fresh recording fake.
  static std::shared_ptr<RecordingVibration> UseFake();
  static void UseReal();
};

}  // namespace platform::device
