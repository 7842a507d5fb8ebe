#pragma once
#include "platform/engine/core/AnimationCurve.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"

// A camera aid: turns towards the player tram, and can orbit around it.
class LookAt : public engine::Component {
 public:
  static inline engine::WorldRef<LookAt> instance;

  engine::Ref<engine::GameObject> target;
  bool _startLooking = false;
  bool _startRotation = false;
  float speedRot = 1.f;
  float speedMod = 10.f;
  // Maps speedRot times the frame time to a turn in degrees.
  engine::AnimationCurve rotCurve = engine::AnimationCurve::Linear(0, 0, 1, 90);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void StartLooking(bool on) { _startLooking = on; }
  void StartRotation(bool on) { _startRotation = on; }

  static void Reflect(engine::TypeBuilder<LookAt>& t);
};
