#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Image.h"

// The first scene's loading screen: fills its bar over `loadingTime`,
// holds while the privacy-policy panel is up, loads the game scene behind
// the screen and lets it in once the wait is over and the policy accepted.
// It also counts every rewarded ad of the run for the analytics.
class LoadingBar : public engine::Component {
 public:
  // Seconds after the bar is full before the game scene starts loading.
  static constexpr float kHoldSeconds = 10.f;

  engine::Ref<engine::Image> fill;
  float loadingTime = 3.f;
  engine::Ref<engine::GameObject> privacyPolicy;

  void AcceptPolicy();
  void PrivacyPolicyLink(std::string privacyPolicyURL);

  bool PolicyShowing() const;
  // Seconds of bar time counted so far (stands still while the panel is up).
  float filledTime() const { return filled_; }

  void Start() override;
  static void Reflect(engine::TypeBuilder<LoadingBar>& t);

 private:
  engine::Routine Loading();
  engine::Routine Fill();
  void ListenToRewardedAds();
  float filled_ = 0;
};
