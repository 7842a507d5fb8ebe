#include "flow/LoadingBar.h"

#include "ads/AdManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/time/Time.h"
#include "services/TimeScaleOwner.h"
#include "services/FirebaseManager.h"

using Vantoro::AdMob::AdManager;
using Vantoro::Firebase::FirebaseManager;

namespace {
void Log(const std::string& name) {
  if (FirebaseManager::Main) FirebaseManager::Main->LogEvent(name, nullptr);
}
}  // namespace

bool LoadingBar::PolicyShowing() const { return privacyPolicy && privacyPolicy->activeInHierarchy(); }

void LoadingBar::AcceptPolicy() {
  TimeScaleOwner::Release(TimeScaleRequester::Pause);
  if (privacyPolicy) privacyPolicy->SetActive(false);
  Log("privacy_policy_accepted");
}

void LoadingBar::PrivacyPolicyLink(std::string privacyPolicyURL) {
  if (!platform::device::UrlOpener::OpenURL(privacyPolicyURL))
    engine::Debug::LogWarning("The privacy policy page could not be opened");
}

// The facade lives for the whole run, so these listeners count every
// rewarded ad asked for anywhere in the game.
void LoadingBar::ListenToRewardedAds() {
  AdManager* ads = AdManager::Main.get();
  if (!ads) return engine::Debug::LogWarning("No ads facade in the first scene: rewarded ads go uncounted");
  // The lambdas capture nothing, so they stay valid after this component is gone with its scene.
  ads->RewardedAdEvents.OnAdCalled.AddListener([] { Log("game_RVD_click"); });
  ads->RewardedAdEvents.OnAdViewSuccess.AddListener([] { Log("game_RVD_Showed"); });
  ads->RewardedAdEvents.OnAdViewFail.AddListener([] { Log("game_RVD_Failed"); });
  ads->RewardedAdEvents.OnRewardGranted.AddListener([] { Log("game_RVD_Received"); });
}

void LoadingBar::Start() {
  ListenToRewardedAds();
  StartCoroutine(Loading());
}

engine::Routine LoadingBar::Fill() {
  filled_ = 0;
  while (filled_ < loadingTime) {
    if (!PolicyShowing()) {
      if (fill) fill->SetFillAmount(filled_ / loadingTime);
      filled_ += engine::Time::deltaTime;
    }
    // Waiting outside the test lets frames pass while the panel is up; otherwise the loop would
    // spin without end.
    co_await engine::NextFrame{};
  }
}

engine::Routine LoadingBar::Loading() {
  co_await engine::WaitForSeconds(0.1f);
  // Fill is started, not awaited, so the hold below counts from the bar's start.
  StartCoroutine(Fill());
  co_await engine::WaitForSeconds(kHoldSeconds);
  auto op = engine::SceneManager::LoadSceneAsync(1);
  if (!op) {
    engine::Debug::LogWarning("The game scene could not be loaded");
    co_return;
  }
  // Set before the wait so that the scene cannot appear under the policy panel; the loop takes 0.9
  // progress as loaded.
  op->allowSceneActivation = false;
  while (PolicyShowing() || op->progress < 0.9f) co_await engine::NextFrame{};
  Log("firstscene_loading_completion");
  op->allowSceneActivation = true;
}

void LoadingBar::Reflect(engine::TypeBuilder<LoadingBar>& t) {
  t.field<&LoadingBar::fill>()
      .field<&LoadingBar::loadingTime>()
      .field<&LoadingBar::privacyPolicy>()
      .op<&LoadingBar::AcceptPolicy>()
      .op<&LoadingBar::PrivacyPolicyLink>();
}

TL_REGISTER_TYPE(LoadingBar)
