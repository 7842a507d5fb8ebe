#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/World.h"

namespace platform::camera {

class VirtualCamera;
class CameraBrain;

// Runs the cameras once a frame after LateUpdate (so they see where the
// track followers put things): every live virtual camera moves, then every
// brain picks and blends. Also keeps the impulses that are dying away.
class CameraSystem : public engine::EngineSystem {
 public:
  static CameraSystem& Get();

  void OnCameras() override;
  void OnComponentDestroyed(engine::Component* c) override;

  void Register(VirtualCamera* cam);
  void Unregister(VirtualCamera* cam);
  void Register(CameraBrain* brain);
  void Unregister(CameraBrain* brain);
  uint64_t NextActivationStamp() { return ++stamp_; }

  // The live camera of highest priority, the most recently activated among
  // equals; null when none is live.
  VirtualCamera* Best() const;

  void AddImpulse(engine::Vector3 velocity, float duration, float frequency);
  // Sum of the impulses at camera time `t`.
  engine::Vector3 ImpulseAt(double t) const;
  // Seconds of game time the cameras have run.
  double time() const { return time_; }

 private:
  struct Impulse {
    engine::Vector3 velocity;
    double start;
    float duration;
    float frequency;
  };
  std::vector<engine::Ref<VirtualCamera>> cameras_;
  std::vector<engine::Ref<CameraBrain>> brains_;
  std::vector<Impulse> impulses_;
  uint64_t stamp_ = 0;
  double time_ = 0;
};

}  // namespace platform::camera
