#include "ads/AdsLoading.h"

#include "platform/device/SystemSettings.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Text.h"
#include "services/ConnectionDetector.h"
#include "services/FirebaseManager.h"

using engine::Debug;
using Vantoro::Firebase::FirebaseManager;
using Vantoro::Networking::ConnectionDetector;

namespace Vantoro::AdMob {
namespace {
void Log(const std::string& name) {
  if (FirebaseManager::Main) FirebaseManager::Main->LogEvent(name, nullptr);
}
// Without a detector the device counts as offline.
bool Reachable() { return ConnectionDetector::Main && ConnectionDetector::Main->InternetReachable(); }
}  // namespace

void AdsLoading::DisplayLoading() {
  if (_isDisplayingLoading) return;
  _isDisplayingLoading = true;
  gameObject()->SetActive(true);
  if (_noRewarded) _noRewarded->SetActive(true);
  hideLoading_ = StartCoroutine(HideLoadingAfter(_noRewardedDuration));
}

// Switches off the panel but leaves the overlay object active; clearing the flag lets the next
// DisplayLoading work.
void AdsLoading::HideLoading() {
  if (_noRewarded) _noRewarded->SetActive(false);
  _isDisplayingLoading = false;
}

engine::Routine AdsLoading::HideLoadingAfter(float seconds) {
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  HideLoading();
}

// Has no timer, unlike the loading notice: the panel stays until HideWait is called.
void AdsLoading::DisplayWait() {
  if (_isDisplayingWait) return;
  _isDisplayingWait = true;
  gameObject()->SetActive(true);
  if (_wait) _wait->SetActive(true);
}

void AdsLoading::HideWait() {
  if (_wait) _wait->SetActive(false);
  _isDisplayingWait = false;
}

void AdsLoading::OnAdNotAvailable() {
  if (Reachable()) {
    if (!_noRewarded) return Debug::LogWarning("The ad overlay has no loading panel to copy");
    engine::GameObject* copy = engine::Instantiate(_noRewarded.get(), _noRewarded->transform()->parent());
    if (!copy) return;
    copy->SetActive(true);
    if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) text->SetMessage("ads.loading");
    StartCoroutine(DestroyAfter(copy, _messageSeconds));
    return;
  }
  if (_noInternet) _noInternet->SetActive(true);
  Log("no_internet_visit");
  if (noInternetRoutine) StopCoroutine(noInternetRoutine);
  noInternetRoutine = StartCoroutine(WaitForConnection());
}

engine::Routine AdsLoading::DestroyAfter(engine::Ref<engine::GameObject> target, float seconds) {
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  // The copy may already have been destroyed during the wait.
  if (target) engine::Object::Destroy(target.get());
}

engine::Routine AdsLoading::WaitForConnection() {
  engine::WaitUntil online([] { return Reachable(); });
  co_await online;
  Log("internet_connected");
  if (_noInternet) _noInternet->SetActive(false);
  // Cleared so that OnAdNotAvailable does not try to stop a finished coroutine.
  noInternetRoutine = {};
}

// Closes only the panel. The wait goes on, so the return of the connection is still logged.
void AdsLoading::NotInternetClose() {
  if (_noInternet) _noInternet->SetActive(false);
}

// On a phone these open the system's own pages; the desktop opens its
// network settings where it has a tool for them and says so where not.
void AdsLoading::OpenWifiSettingsScreen(bool isWifi) {
  // Logged before the attempt, so the click counts even if no settings page opens.
  Log(isWifi ? "wifi_click" : "data_click");
  const bool opened = isWifi ? platform::device::SystemSettings::OpenWifiSettings()
                             : platform::device::SystemSettings::OpenDataRoamingSettings();
  if (!opened) Debug::LogWarning(isWifi ? "The Wi-Fi settings were not opened" : "The data settings were not opened");
}

void AdsLoading::Reflect(engine::TypeBuilder<AdsLoading>& t) {
  t.field<&AdsLoading::_noRewardedDuration>()
      .field<&AdsLoading::_messageSeconds>()
      .field<&AdsLoading::_noRewarded>()
      .field<&AdsLoading::_noInternet>()
      .field<&AdsLoading::_wait>()
      .op<&AdsLoading::DisplayLoading>()
      .op<&AdsLoading::HideLoading>()
      .op<&AdsLoading::DisplayWait>()
      .op<&AdsLoading::HideWait>()
      .op<&AdsLoading::OnAdNotAvailable>()
      .op<&AdsLoading::NotInternetClose>()
      .op<&AdsLoading::OpenWifiSettingsScreen>();
}


TL_REGISTER_TYPE(AdsLoading)

}  // namespace Vantoro::AdMob
