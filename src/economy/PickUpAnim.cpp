#include "economy/PickUpAnim.h"

#include <cmath>

#include "economy/StoreManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "services/SoundManager.h"

namespace tw = platform::tween;

void PickUpAnim::AnimateCoins() {
  if (!coinTemplate || !centerTransform || !destinationTransform || !canvas) {
    engine::Debug::LogWarning("The coin burst is missing its coin, centre, destination or canvas");
    return;
  }
  StartCoroutine(SpawnCoinsInCircularPattern());
}

engine::Routine PickUpAnim::SpawnCoinsInCircularPattern() {
  for (int i = 0; i < numberOfCoins; ++i) {
    if (!centerTransform || !canvas || !coinTemplate) co_return;
    float angle = 360.f / float(numberOfCoins) * float(i) * engine::Mathf::Deg2Rad;
    engine::GameObject* coin = engine::Instantiate(coinTemplate);
    if (!coin) co_return;
    coin->transform()->SetParent(canvas->transform(), false);
    engine::Vector3 c = centerTransform->position();
    coin->transform()->SetPosition(c + engine::Vector3{std::cos(angle) * radius, std::sin(angle) * radius, 0});
    coins.push_back(coin);
    auto spin = tw::Sequence::Create();
    spin->Append(tw::DORotate(coin->transform(), {0, 360, 0}, rotationDuration, tw::RotateMode::FastBeyond360)
                     ->SetRelative()
                     ->SetDelay(0.1f));
    spin->SetLoops(-1, tw::LoopType::Incremental)->SetEase(tw::Ease::Linear)->SetDelay(0.5f);
    co_await engine::WaitForSeconds(0.1f);
  }
  co_await engine::WaitForSeconds(moveDelay);
  StartCoroutine(MoveCoinsToDestination());
}

engine::Routine PickUpAnim::MoveCoinsToDestination() {
  // The first arrival empties the list; the flights already launched from
  // this copy carry on.
  auto flying = coins;
  for (auto& coin : flying) {
    if (coin && destinationTransform) {
      auto* rt = coin->GetComponent<engine::RectTransform>();
      StartCoroutine(MoveCoin(rt, destinationTransform->position(), moveDuration));
    }
    co_await engine::WaitForSeconds(0.1f);
  }
}

engine::Routine PickUpAnim::MoveCoin(engine::Ref<engine::RectTransform> coinRectTransform,
                                     engine::Vector3 targetPosition, float duration) {
  if (!coinRectTransform) co_return;
  engine::Vector3 start = coinRectTransform->position();
  float elapsed = 0;
  while (elapsed < duration) {
    if (!coinRectTransform) co_return;
    float t = engine::Mathf::Clamp01(elapsed / duration);
    coinRectTransform->SetPosition(start + (targetPosition - start) * t);
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime;
  }
  if (!coinRectTransform) co_return;
  coinRectTransform->SetPosition(targetPosition);
  if (auto* sm = SoundManager::instance.get()) sm->PlaySound(SoundManager::kCoinFly);
  tw::DOScale(coinRectTransform.get(), 0.f, scaleDuration)->SetEase(tw::Ease::InQuad);
  co_await engine::WaitForSeconds(0.25f);
  if (auto* store = StoreManager::instance.get()) store->CoinsUpdate();
  coins.clear();
  if (coinRectTransform) engine::Object::Destroy(coinRectTransform->gameObject(), 0.2f);
}

void PickUpAnim::Reflect(engine::TypeBuilder<PickUpAnim>& t) {
  t.field<&PickUpAnim::coinTemplate>()
      .field<&PickUpAnim::centerTransform>()
      .field<&PickUpAnim::destinationTransform>()
      .field<&PickUpAnim::radius>()
      .field<&PickUpAnim::numberOfCoins>()
      .field<&PickUpAnim::moveDuration>()
      .field<&PickUpAnim::rotationDuration>()
      .field<&PickUpAnim::scaleDuration>()
      .field<&PickUpAnim::moveDelay>()
      .field<&PickUpAnim::canvas>()
      .op<&PickUpAnim::AnimateCoins>();
}

TL_REGISTER_TYPE(PickUpAnim)
