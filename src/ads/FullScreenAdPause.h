#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace Vantoro::AdMob {

// While a full-screen ad is on screen the game is paused and its sound is
// off; both come back as they were when the ad closes or fails to show
// (also after it had opened). The pause is a request to the time-scale
// owner, so the game's own pause or slow motion stands beside it; if the game
// changed the sound itself in the meantime, its choice stands. Should an ad vanish
// without a close, the game comes back after _lostAdSeconds of real time.
class FullScreenAdPause : public engine::Component {
 public:
  float _lostAdSeconds = 1.f;

  bool pausing() const { return depth_ > 0; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<FullScreenAdPause>& t);

 private:
  void Opened();
  void Ended();
  void Restore();
  int depth_ = 0;
  bool savedAudioPause_ = false;
  float lostFor_ = 0;
  std::vector<std::pair<void*, int>> listeners_;
};

}  // namespace Vantoro::AdMob
