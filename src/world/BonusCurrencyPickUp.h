#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// A gold cart by the track: any side of the tram that touches it sends it
// flying and pays `goldCartCashAmount` at once, a single time however many
// sides touch it.
class BonusCurrencyPickUp : public engine::Component {
 public:
  static constexpr const char* COL_LEFT = "Player Left C";
  static constexpr const char* COL_FRONT = "Player Front C";
  static constexpr const char* COL_RIGHT = "Player Right C";

  engine::Ref<engine::GameObject> TrailVFX;
  std::shared_ptr<engine::Prefab> PickUpVFX;
  int goldCartCashAmount = 50;
  engine::Ref<engine::Transform> effect;

  void StartCartAnimation(const std::string& ColliderType, engine::Transform* target);
  void PickUpVfx(engine::Transform* target);
  bool taken() const { return taken_; }

  void OnTriggerEnter(engine::Collider* other) override;
  static void Reflect(engine::TypeBuilder<BonusCurrencyPickUp>& t);

 private:
  bool taken_ = false;
};
