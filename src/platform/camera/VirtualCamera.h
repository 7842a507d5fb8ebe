#pragma once
#include <cstdint>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

namespace platform::camera {

// What a camera shows: a pose and a lens.
struct CameraState {
  engine::Vector3 position{};
  engine::Quaternion rotation{};
  float fieldOfView = 60;

  static CameraState Blend(const CameraState& a, const CameraState& b, float w);
};

struct Lens {
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  static void Reflect(engine::TypeBuilder<Lens>& t) {
    t.field<&Lens::fieldOfView>()
        .field<&Lens::nearClipPlane>()
        .field<&Lens::farClipPlane>();
  }
};

// Keeps the camera at `followOffset` from the follow target: in the
// target's own frame (turning with it) or in world axes. Damping is the
// time in seconds to make up most of a change, per axis; 0 snaps.
struct FollowStage {
  engine::Vector3 followOffset{0, 5, -10};
  bool offsetInTargetSpace = true;
  engine::Vector3 damping{1, 1, 1};
  static void Reflect(engine::TypeBuilder<FollowStage>& t) {
    t.field<&FollowStage::followOffset>()
        .field<&FollowStage::offsetInTargetSpace>()
        .field<&FollowStage::damping>();
  }
};

// Smooth random shake on top of the camera's pose. The profile (amplitudes
// and base frequency) is multiplied by the two gains, which game code
// turns up for a shake and back to 0 after it.
struct NoiseStage {
  float amplitudeGain = 0;
  float frequencyGain = 1;
  engine::Vector3 positionAmplitude{0.05f, 0.05f, 0.05f};  // metres
  engine::Vector3 rotationAmplitude{0.3f, 0.3f, 0.3f};     // degrees
  float frequency = 1;                                     // Hz
  static void Reflect(engine::TypeBuilder<NoiseStage>& t) {
    t.field<&NoiseStage::amplitudeGain>()
        .field<&NoiseStage::frequencyGain>()
        .field<&NoiseStage::positionAmplitude>()
        .field<&NoiseStage::rotationAmplitude>()
        .field<&NoiseStage::frequency>();
  }
};

// A camera placement the brain on the main camera can show. The live one is
// the active virtual camera of highest priority, the most recently activated
// among equals; switching is done by activating and deactivating objects or
// by changing priorities.
//
// Each frame it follows and aims in its own transform (so the pose is
// visible in the scene), then adds noise and impulses (from an enabled
// ImpulseListener on the same object) to its output state only.
class VirtualCamera : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<VirtualCamera>& t);

  int priority = 10;
  engine::Ref<engine::Transform> follow;
  engine::Ref<engine::Transform> lookAt;
  // Seconds to make up most of a change of aim; 0 aims at once.
  float lookAtDamping = 0;
  Lens lens;
  FollowStage body;
  NoiseStage noise;

  void OnEnable() override;
  void OnDisable() override;

  // Live: active and enabled. Stamp: order of the last activation.
  bool IsLive() const { return isActiveAndEnabled(); }
  uint64_t activationStamp() const { return activationStamp_; }
  const CameraState& state() const { return state_; }

  // Moves and aims for this frame; `time` is the camera clock for noise
  // and impulses. Runs once a frame from the camera system.
  void UpdateCamera(float dt, double time);
  // Drops the damping memory so the next update snaps into place.
  void SnapNextUpdate() { hasPrevious_ = false; }

 private:
  CameraState state_;
  uint64_t activationStamp_ = 0;
  bool hasPrevious_ = false;
  double noiseTime_ = 0;
  float noiseSeed_ = 0;
};

}  // namespace platform::camera
