#include "platform/tween/TweenAnimation.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/content/Reflection.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/UiTweens.h"

namespace platform::tween {

void TweenAnimation::Reflect(engine::TypeBuilder<TweenAnimation>& t) {
  t.field<&TweenAnimation::animationType>()
      .field<&TweenAnimation::target>()
      .field<&TweenAnimation::endValue>()
      .field<&TweenAnimation::endAlpha>()
      .field<&TweenAnimation::duration>()
      .field<&TweenAnimation::delay>()
      .field<&TweenAnimation::ease>()
      .field<&TweenAnimation::loops>()
      .field<&TweenAnimation::loopType>()
      .field<&TweenAnimation::relative>()
      .field<&TweenAnimation::from>()
      .field<&TweenAnimation::rotateMode>()
      .field<&TweenAnimation::punchVibrato>()
      .field<&TweenAnimation::punchElasticity>()
      .field<&TweenAnimation::unscaledTime>()
      .field<&TweenAnimation::autoPlay>()
      .field<&TweenAnimation::autoKill>()
      .field<&TweenAnimation::id>()
      .field<&TweenAnimation::onStart>()
      .field<&TweenAnimation::onComplete>()
      .field<&TweenAnimation::onStepComplete>()
      .op<&TweenAnimation::DOPlay>()
      .op<&TweenAnimation::DOPause>()
      .op<&TweenAnimation::DOPlayForward>()
      .op<&TweenAnimation::DOPlayBackwards>()
      .op<&TweenAnimation::DORestart>()
      .op<&TweenAnimation::DORewind>()
      .op<&TweenAnimation::DOComplete>()
      .op<&TweenAnimation::DOKill>()
      .op<&TweenAnimation::DOPlayById>()
      .op<&TweenAnimation::DOPauseById>()
      .op<&TweenAnimation::DOPlayForwardById>()
      .op<&TweenAnimation::DOPlayBackwardsById>()
      .op<&TweenAnimation::DORestartById>();
}

void TweenAnimation::Awake() { CreateTween(); }

void TweenAnimation::OnDestroy() {
  // The manager owns the tween too, so letting go of tween_ would not stop it, least of all when
  // it animates another object.
  if (tween_) tween_->KillQuietly();
}

// Null means there is nothing to animate, and CreateTween then leaves the component without a
// tween.
TweenPtr TweenAnimation::Make(engine::GameObject* go) {
  engine::Transform* tr = go->transform();
  switch (animationType) {
    case TweenKind::Move:
      return DOMove(tr, endValue, duration);
    case TweenKind::LocalMove:
      return DOLocalMove(tr, endValue, duration);
    case TweenKind::Rotate:
      return DORotate(tr, endValue, duration, rotateMode);
    case TweenKind::LocalRotate:
      return DOLocalRotate(tr, endValue, duration, rotateMode);
    case TweenKind::Scale:
      return DOScale(tr, endValue, duration);
    case TweenKind::PunchPosition:
      return DOPunchPosition(tr, endValue, duration, punchVibrato, punchElasticity);
    case TweenKind::PunchRotation:
      return DOPunchRotation(tr, endValue, duration, punchVibrato, punchElasticity);
    case TweenKind::PunchScale:
      return DOPunchScale(tr, endValue, duration, punchVibrato, punchElasticity);
    case TweenKind::Fade:
      // A canvas group wins when the object has both; the graphic is only tried without one.
      if (auto* group = go->GetComponent<engine::CanvasGroup>()) return DOFade(group, endAlpha, duration);
      if (auto* graphic = go->GetComponent<engine::Graphic>()) return DOFade(graphic, endAlpha, duration);
      // Both names are given because the component may sit on a different object from the one it
      // fades.
      engine::Debug::LogWarning("TweenAnimation on '" + gameObject()->name +
                                "': Fade needs a canvas group, an image or a text on '" + go->name +
                                "'; nothing will fade");
      return nullptr;
  }
  return nullptr;
}

void TweenAnimation::CreateTween() {
  // tween_ is not cleared by a kill, so a killed tween is not replaced here; after a failed Make
  // it is still null and the next call tries again.
  if (tween_) return;
  engine::GameObject* go = target ? target.get() : gameObject();
  if (!go) return;
  tween_ = Make(go);
  if (!tween_) return;
  // With delay 1, duration 2 and loops 3 the whole tween lasts 1 + 2 x 3 = 7 seconds.
  tween_->SetEase(ease)->SetLoops(loops, loopType)->SetDelay(delay)->SetRelative(relative)->SetUpdate(unscaledTime);
  tween_->SetAutoKill(autoKill)->SetId(id);
  // With endValue.x 5 and the object at 2, a Move that is not relative runs from 5 to 2.
  if (from) tween_->From();
  // The callbacks hold a reference to look the component up through, not a bare this, since the
  // tween can be held elsewhere; each does nothing once the lookup gives null.
  engine::Ref<TweenAnimation> self(this);
  tween_->OnStart([self] {
    if (auto* me = self.get()) me->onStart.Invoke();
  });
  tween_->OnComplete([self] {
    if (auto* me = self.get()) me->onComplete.Invoke();
  });
  tween_->OnStepComplete([self] {
    if (auto* me = self.get()) me->onStepComplete.Invoke();
  });
  // A new tween is already running, so waiting for a command takes an explicit pause.
  if (!autoPlay) tween_->Pause();
}

void TweenAnimation::DOPlay() {
  if (tween_) tween_->Play();
}
void TweenAnimation::DOPause() {
  if (tween_) tween_->Pause();
}
void TweenAnimation::DOPlayForward() {
  if (tween_) tween_->PlayForward();
}
void TweenAnimation::DOPlayBackwards() {
  if (tween_) tween_->PlayBackwards();
}
void TweenAnimation::DORestart() {
  // The default argument applies, so the delay runs again too.
  if (tween_) tween_->Restart();
}
void TweenAnimation::DORewind() {
  if (tween_) tween_->Rewind();
}
void TweenAnimation::DOComplete() {
  if (tween_) tween_->Complete();
}
void TweenAnimation::DOKill() {
  // Stops where it stands, without jumping to the end or running onComplete; the other commands
  // then have no effect.
  if (tween_) tween_->Kill();
}
// Works even if this component has no tween, and reaches its own only when the ids match.
void TweenAnimation::DOPlayById(const std::string& tweenId) { TweenManager::Get().Play(tweenId); }
void TweenAnimation::DOPauseById(const std::string& tweenId) { TweenManager::Get().Pause(tweenId); }
void TweenAnimation::DOPlayForwardById(const std::string& tweenId) { TweenManager::Get().PlayForward(tweenId); }
void TweenAnimation::DOPlayBackwardsById(const std::string& tweenId) { TweenManager::Get().PlayBackwards(tweenId); }
void TweenAnimation::DORestartById(const std::string& tweenId) { TweenManager::Get().Restart(tweenId); }

TL_REGISTER_TYPE(TweenAnimation)

}  // namespace platform::tween
