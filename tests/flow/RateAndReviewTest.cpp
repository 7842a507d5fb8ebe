#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GamePlay.h"
#include "flow/InAppReviewManager.h"
#include "flow/InAppUpdateManager.h"
#include "flow/RateUs.h"
#include "flow/ShareAppLink.h"
#include "flow/UiManager.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/store/RecordingReviewBackend.h"
#include "services/FirebaseManager.h"
#include "support/GameFixture.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

using engine::PlayerPrefs;
using Vantoro::Firebase::FirebaseManager;

namespace {

// The game scene's rating pop-up, the store's review dialog and sharing.
class RateAndReviewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FirebaseManager::SetEventObserver([this](const std::string& e) { events.push_back(e); });
    review = std::make_shared<platform::store::RecordingReviewBackend>();
    platform::store::ReviewBackend::Use(review);
    urls = platform::device::UrlOpener::UseFake();
    // The loading scene's analytics gateway, kept across loads; not started,
    // so its events reach the observer.
    engine::GameObject* fb = engine::GameObject::Create("FirebaseManager");
    // Deactivated before the component is added, which is what keeps the gateway from starting.
    fb->SetActive(false);
    engine::Object::DontDestroyOnLoad(fb);
    FirebaseManager::Main = fb->AddComponent<FirebaseManager>();
    LoadScene(1);
    ui = UiManager::Instance.get();
    // A fatal failure here makes gtest skip the test body, so the tests can use ui and rate
    // without checking them.
    ASSERT_TRUE(ui && ui->rateUs);
    rate = ui->rateUs->GetComponent<RateUs>();
    ASSERT_TRUE(rate);
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to be gone before the fixture is destroyed.
    FirebaseManager::SetEventObserver(nullptr);
    platform::store::ReviewBackend::Use(nullptr);
    platform::device::UrlOpener::SetBackend(nullptr);
    GameTest::TearDown();
  }
  int FilledStars() {
    int n = 0;
    for (auto& s : rate->starsBtn) n += s && s->activeSelf();
    return n;
  }
  // Looked up afresh on each call; null when there is no player tram, which callers must check.
  TramTrackFollower* Follower() {
    auto* tram = TramPlayerManager::Instance->MainTramPlayer.get();
    return tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
  }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }

  std::shared_ptr<platform::store::RecordingReviewBackend> review;
  std::shared_ptr<platform::device::RecordingUrlOpener> urls;
  UiManager* ui = nullptr;
  RateUs* rate = nullptr;
  std::vector<std::string> events;
};

// Walks through a failed request, a failed launch and a success. The log prefixes 1 and 2 tell the
// two failing stages apart, and neither failure may mark the review as done.
TEST_F(RateAndReviewTest, TheReviewIsAskedUntilOneIsShownAndNeverAgain) {
  auto* m = InAppReviewManager::Instance.get();
  ASSERT_TRUE(m) << "the game scene has the review manager";
  review->FailNextRequest(platform::store::ReviewErrorCode::ServiceUnavailable);
  m->ShowReview();
  Frames(3);
  EXPECT_TRUE(log.Contains("1: In App Review Error: "));
  review->FailNextLaunch(platform::store::ReviewErrorCode::InternalError);
  m->ShowReview();
  Frames(3);
  EXPECT_TRUE(log.Contains("2: In App Review Error: "));
  EXPECT_FALSE(InAppReviewManager::InAppReviewed());
  // A reload of the game scene brings a new manager; the newest one answers.
  LoadScene(1);
  ASSERT_TRUE(InAppReviewManager::Instance);
  InAppReviewManager::Instance->ShowReview();
  Frames(3);
  EXPECT_TRUE(InAppReviewManager::InAppReviewed());
  EXPECT_EQ(Count("In_App_Review_Showed"), 1);
  // The counter already includes the earlier attempts, so it is compared with itself and not with
  // a fixed number.
  int asked = review->requests;
  InAppReviewManager::Instance->ShowReview();
  // Asking again both before and after a reload shows that the mark outlives the manager that set
  // it.
  LoadScene(1);
  InAppReviewManager::Instance->ShowReview();
  Frames(3);
  EXPECT_EQ(review->requests, asked) << "after one shown dialog, never again";
  EXPECT_EQ(review->dialogsShown, 1);
}

TEST_F(RateAndReviewTest, OffThePhoneNoUpdateClientAndSharingCopiesTheMessage) {
  auto* updates = engine::GameObject::Find("InAppUpdateManager")->GetComponent<InAppUpdateManager>();
  ASSERT_TRUE(updates);
  EXPECT_FALSE(updates->hasClient());
  updates->RestartGameAfterFlexibleUpdate();
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "No store update service on this device"));

  auto share = platform::device::ShareSheet::UseFake();
  auto* go = engine::GameObject::Create("Share");
  auto* notice = engine::GameObject::Create("Copied Notice");
  notice->SetActive(false);
  auto* s = go->AddComponent<ShareAppLink>();
  s->subject = "Tramline";
  s->body = "Ride the town line with me";
  s->_copiedNotice = notice;
  s->shareText();
  EXPECT_EQ(share->Shared(), (std::vector<platform::device::SharedText>{{"Tramline", "Ride the town line with me"}}));
  EXPECT_TRUE(notice->activeSelf()) << "the player is told the message was copied";
  Seconds(2.2);
  EXPECT_FALSE(notice->activeSelf());
  // TearDown does not touch the share sheet, so the test puts the real one back itself. The checks
  // since UseFake are non-fatal, so a failed one does not skip this.
  platform::device::ShareSheet::UseReal();
}

}  // namespace
