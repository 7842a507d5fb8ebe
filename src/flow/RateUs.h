#pragma once
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Text.h"

// The star-rating pop-up: the player picks one to five stars; four or five
// also send them to the store listing. Every answer is thanked, and the
// pop-up then hands back to the main menu it was opened from, as LATER and
// the back key do at once. Submitting with no star chosen asks for one.
class RateUs : public engine::Component {
 public:
  // The stars' filled marks, left to right: star k is filled when active.
  std::vector<engine::Ref<engine::GameObject>> starsBtn;
  engine::Ref<engine::Text> Thanks;
  // "Tap a star first": shown when RATE is pressed before any star.
  engine::Ref<engine::GameObject> _pickAStar;
  float _thanksSeconds = 0.7f;    // seconds of game time the thank-you stays
  float _pickAStarSeconds = 1.5f;  // real seconds the "tap a star" line stays

  // "stars": the rating last chosen (0 = none yet).
  static int Stars();
  void stars(int starscount);
  void submit();
  // The main menu's rate control: the pop-up over the hidden menu.
  void Open();
  // LATER and the back key: the pop-up goes and the menu comes back.
  void Close();
  bool answering() const { return answering_; }

  void Start() override;
  static void Reflect(engine::TypeBuilder<RateUs>& t);

 private:
  void ShowStars(int count);
  engine::Routine ThankAndClose();
  engine::Routine HidePickAStar();
  engine::Coroutine pickAStar_;
  bool answering_ = false;
};
