#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/spline/TrackSpline.h"

// The root of every level template: the level's track, the points the
// stations and the traffic use, and the track cues turned into broadcasts.
class LevelRefrence : public engine::Component {
 public:
  engine::Ref<platform::spline::TrackSpline> splineComputer;
  std::vector<engine::Ref<engine::AudioSource>> DAudioSource;
  std::vector<engine::Ref<engine::Transform>> PassengersSpwanLoc;
  std::vector<engine::Ref<engine::Transform>> PassengersDropLoc;
  double EndTriggerValue = 1.0;  // fraction of the track where the level ends
  std::vector<engine::Ref<engine::Transform>> PedSpwaners;
  std::vector<engine::Ref<engine::Transform>> PedTargetPos;
  std::vector<engine::Ref<engine::Transform>> CarSpwanPoints;
  std::vector<engine::Ref<engine::Transform>> CarTargetPoints;

  // Called by the trigger points on the track as the tram passes them.
  void OnPickUpPoint();
  void OnDropOffPoint();
  void OnCurvePoint();
  void OffCurvePoint();

  static void Reflect(engine::TypeBuilder<LevelRefrence>& t);
};
