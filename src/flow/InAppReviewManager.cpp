#include "flow/InAppReviewManager.h"

#include "ads/AdManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"

using Vantoro::AdMob::AdManager;

bool InAppReviewManager::InAppReviewed() { return engine::PlayerPrefs::GetInt("InAppReview", 0) == 1; }

void InAppReviewManager::Awake() { Instance = this; }

void InAppReviewManager::Start() {
  if (!InAppReviewed()) _reviewManager = std::make_unique<platform::store::ReviewManager>();
}

void InAppReviewManager::OnDestroy() {
  // A newer scene's instance may already have taken the pointer, and the old one must not clear
  // it.
  if (Instance.get() == this) Instance = nullptr;
}

void InAppReviewManager::ShowReview() {
  if (InAppReviewed() || asking_) return;
  if (!_reviewManager) _reviewManager = std::make_unique<platform::store::ReviewManager>();
  StartCoroutine(RequestReview());
}

engine::Routine InAppReviewManager::RequestReview() {
  using platform::store::ReviewErrorCode;
  asking_ = true;
  auto request = _reviewManager->RequestReviewFlow();
  co_await request;
  if (request->error != ReviewErrorCode::NoError) {
    engine::Debug::Log(std::string("1: In App Review Error: ") + platform::store::ToString(request->error));
    // Without this reset ShowReview would refuse every later try on this instance.
    asking_ = false;
    co_return;
  }
  _playReviewInfo = request->result;
  if (AdManager::Main) AdManager::Main->ToggleBannerAd(-1, false);
  auto launch = _reviewManager->LaunchReviewFlow(_playReviewInfo);
  co_await launch;
  _playReviewInfo = nullptr;
  asking_ = false;
  // The banners come back for every unit that was hidden, whatever the outcome.
  if (AdManager::Main) AdManager::Main->ToggleBannerAd(-1, true);
  if (launch->error != ReviewErrorCode::NoError) {
    engine::Debug::Log(std::string("2: In App Review Error: ") + platform::store::ToString(launch->error));
    co_return;
  }
  if (Vantoro::Firebase::FirebaseManager::Main)
    Vantoro::Firebase::FirebaseManager::Main->LogEvent("In_App_Review_Showed", this);
  // The store does not tell whether a review was written, so finishing the flow is what counts.
  engine::PlayerPrefs::SetInt("InAppReview", 1);
}

void InAppReviewManager::Reflect(engine::TypeBuilder<InAppReviewManager>& t) {
  t.op<&InAppReviewManager::ShowReview>();
}

TL_REGISTER_TYPE(InAppReviewManager)
