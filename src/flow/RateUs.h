#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Text.h"

// The star-rating pop-up: the player picks one to five stars; four or five
// send them to the store listing, fewer get a thank-you and go back to the
// main menu.
class RateUs : public engine::Component {
 public:
  // The stars' filled marks, left to right: star k is filled when active.
  std::vector<engine::Ref<engine::GameObject>> starsBtn;
  engine::Ref<engine::Text> Thanks;
  float _thanksSeconds = 0.7f;  // seconds of game time the thank-you stays

  // "stars": the rating last chosen (0 = none yet).
  static int Stars();
  void stars(int starscount);
  void submit();

  void Start() override;
  static void Reflect(engine::TypeBuilder<RateUs>& t);

 private:
  void ShowStars(int count);
  engine::Routine ThankAndClose();
};
