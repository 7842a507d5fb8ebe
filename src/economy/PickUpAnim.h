#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

// The win panel's coin burst: coins pop up in a spinning ring, then fly one
// after another to the coin counter, each arrival refreshing the balance
// shown. It credits nothing itself.
class PickUpAnim : public engine::Component {
 public:
  std::shared_ptr<engine::Prefab> coinTemplate;
  engine::Ref<engine::RectTransform> centerTransform;
  engine::Ref<engine::RectTransform> destinationTransform;
  float radius = 50;           // world units
  int numberOfCoins = 5;
  float moveDuration = 1;      // seconds of game time per flight
  float rotationDuration = 1;  // seconds per full spin
  float scaleDuration = 1;     // seconds of the shrink on arrival
  float moveDelay = 1;         // seconds between the full ring and the first flight
  engine::Ref<engine::Canvas> canvas;
  std::vector<engine::Ref<engine::GameObject>> coins;

  void AnimateCoins();
  engine::Routine SpawnCoinsInCircularPattern();
  engine::Routine MoveCoinsToDestination();
  engine::Routine MoveCoin(engine::Ref<engine::RectTransform> coinRectTransform, engine::Vector3 targetPosition,
                           float duration);

  static void Reflect(engine::TypeBuilder<PickUpAnim>& t);
};
