#pragma once
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/ui/Image.h"

// The ring round a power-up's button while it is on: the shield's empties
// with the time it has left, the magnet's stays full while the magnet pulls
// (it lasts to the end of the level). Hidden while the power-up is off.
class PowerUpRing : public engine::Component {
 public:
  engine::Ref<engine::Image> ring;
  bool magnet = false;  // false: the shield

  // The ring's fill now: 0 (hidden) when the power-up is off.
  float Fill() const;

  void Update() override;
  static void Reflect(engine::TypeBuilder<PowerUpRing>& t);
};
