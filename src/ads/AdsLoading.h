#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro::AdMob {

// Tells the player why an ad does not come and helps them get online: a
// short loading panel, a please-wait panel for ads loaded on the spot, and a
// no-internet panel with shortcuts to the network settings. Everything here
// runs on real time, so no panel sticks while the game is paused.
class AdsLoading : public engine::Component {
 public:
  float _noRewardedDuration = 1.5f;  // seconds the loading panel stays up
  float _messageSeconds = 1.25f;     // seconds the "Ads are loading.." message stays
  engine::Ref<engine::GameObject> _noRewarded;
  engine::Ref<engine::GameObject> _noInternet;
  engine::Ref<engine::GameObject> _wait;
  bool _isDisplayingLoading = false;
  bool _isDisplayingWait = false;
  engine::Coroutine noInternetRoutine;

  void DisplayLoading();
  void HideLoading();
  void DisplayWait();
  void HideWait();
  void OnAdNotAvailable();
  void NotInternetClose();
  void OpenWifiSettingsScreen(bool isWifi);

  static void Reflect(engine::TypeBuilder<AdsLoading>& t);

 private:
  engine::Routine HideLoadingAfter(float seconds);
  engine::Routine DestroyAfter(engine::Ref<engine::GameObject> target, float seconds);
  engine::Routine WaitForConnection();
  engine::Coroutine hideLoading_;
};

}  // namespace Vantoro::AdMob
