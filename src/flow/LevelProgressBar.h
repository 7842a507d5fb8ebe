#pragma once
#include "flow/LevelManager.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/spline/TrackSpline.h"

// The in-level bar that fills as the tram runs towards the level's end, with
// the level's number and the next one at its two ends.
class LevelProgressBar : public engine::Component {
 public:
  engine::Ref<LevelManager> levelManager;
  engine::Ref<engine::Image> uiFillImage;
  engine::Ref<engine::Text> currentLevel;
  engine::Ref<engine::Text> nextLevel;
  engine::Ref<engine::Transform> _playerTransform;
  engine::Ref<platform::spline::TrackSpline> spline;
  double EndValue = 1.0;  // fraction of the track where the level ends: the bar is full there

  // The bar's fill for a tram at `trackFraction` of a track that ends at `endValue`.
  static float Fill(double trackFraction, double endValue);

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<LevelProgressBar>& t);
};
