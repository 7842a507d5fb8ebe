#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/tween/TransformTweens.h"

namespace platform::tween {

enum class TweenKind { Move, LocalMove, Rotate, LocalRotate, Scale, Fade, PunchPosition, PunchRotation, PunchScale };
inline constexpr std::array<std::string_view, 9> kTweenKindNames = {
    "Move", "LocalMove", "Rotate", "LocalRotate", "Scale", "Fade", "PunchPosition", "PunchRotation", "PunchScale"};

// A tween set up in content. The tween is made when the component wakes up
// and plays at once when `autoPlay` is on; otherwise it waits, paused at its
// start, for DOPlay / DOPlayForward / DORestart. Keep `autoKill` off for a
// tween that is played forward and backwards again and again (sliding
// buttons): a killed tween cannot be replayed.
class TweenAnimation : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<TweenAnimation>& t);

  TweenKind animationType = TweenKind::Move;
  // The object animated; this component's own object when empty.
  engine::Ref<engine::GameObject> target;
  // Position, Euler angles, scale or punch, by type.
  engine::Vector3 endValue{};
  // Alpha for Fade (of a canvas group, or else an image or text).
  float endAlpha = 0;
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool from = false;
  RotateMode rotateMode = RotateMode::Fast;
  int punchVibrato = 10;
  float punchElasticity = 1;
  bool unscaledTime = false;
  bool autoPlay = true;
  bool autoKill = true;
  std::string id;
  engine::PersistentEvent<> onStart;
  engine::PersistentEvent<> onComplete;
  engine::PersistentEvent<> onStepComplete;

  void Awake() override;
  void OnDestroy() override;

  // Makes the tween now if it is not made yet (Awake does it otherwise).
  void CreateTween();
  const TweenPtr& tween() const { return tween_; }

  void DOPlay();
  void DOPause();
  void DOPlayForward();
  void DOPlayBackwards();
  void DORestart();
  void DORewind();
  void DOComplete();
  void DOKill();
  // Every tween in the world with this id, made by components or by code.
  void DOPlayById(const std::string& tweenId);
  void DOPauseById(const std::string& tweenId);
  void DOPlayForwardById(const std::string& tweenId);
  void DOPlayBackwardsById(const std::string& tweenId);
  void DORestartById(const std::string& tweenId);

 private:
  TweenPtr Make(engine::GameObject* go);
  TweenPtr tween_;
};

}  // namespace platform::tween

namespace engine {
ENGINE_NAMED_ENUM_CODEC(platform::tween::TweenKind, platform::tween::kTweenKindNames);
}  // namespace engine
