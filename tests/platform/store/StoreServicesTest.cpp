/*
 * Checks the in-app review flow and the update client. A review takes two steps: a request yields
 * a ticket, and launching that ticket shows the dialog and finishes when it closes. The first
 * tests put a recording fake behind ReviewManager to script failures and count calls, while the
 * desktop test presses real buttons in the dialog's template. The update test switches the
 * platform to see where a client exists.
 */
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/store/AppUpdateManager.h"
#include "platform/store/DesktopReviewBackend.h"
#include "platform/store/RecordingReviewBackend.h"
#include "platform/store/ReviewManager.h"
#include "support/WorldFixture.h"

using namespace platform::store;

namespace {
class ReviewTest : public WorldTest {
 protected:
  // The chosen backend is shared by all managers, so it is cleared here to keep a fake from
  // reaching the next test.
  void TearDown() override {
    ReviewBackend::Use(nullptr);
    WorldTest::TearDown();
  }
};
}  // namespace

TEST_F(ReviewTest, RequestThenLaunchOnTheRecordingFake) {
  auto fake = std::make_shared<RecordingReviewBackend>();
  ReviewBackend::Use(fake);
  ReviewManager manager;

  std::shared_ptr<ReviewInfo> ticket;
  auto request = manager.RequestReviewFlow([&](std::shared_ptr<ReviewInfo> info, ReviewErrorCode e) {
    EXPECT_EQ(e, ReviewErrorCode::NoError);
    ticket = info;
  });
  // The fake answers during the call, so the callback has already filled in the ticket.
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(ticket);
  EXPECT_EQ(request->result, ticket);

  fake->HoldLaunches(true);
  std::optional<ReviewErrorCode> launched;
  auto launch = manager.LaunchReviewFlow(ticket, [&](ReviewErrorCode e) { launched = e; });
  EXPECT_FALSE(launch->isDone()) << "the launch waits for the dialog to go";
  fake->FinishLaunch();
  EXPECT_TRUE(launch->isDone());
  EXPECT_EQ(launched, ReviewErrorCode::NoError);

  // A ticket is good for one dialog.
  auto again = manager.LaunchReviewFlow(ticket);
  EXPECT_EQ(again->error, ReviewErrorCode::InvalidReviewInfo);
  EXPECT_EQ(manager.LaunchReviewFlow(nullptr)->error, ReviewErrorCode::InvalidReviewInfo);
  // The used ticket and the null one were turned down before reaching the backend, so its counts
  // stay at one.
  EXPECT_EQ(fake->requests, 1);
  EXPECT_EQ(fake->launches, 1);
}

TEST_F(ReviewTest, ScriptedFailuresCarryTheirCodes) {
  auto fake = std::make_shared<RecordingReviewBackend>();
  ReviewBackend::Use(fake);
  ReviewManager manager;
  fake->FailNextRequest(ReviewErrorCode::ServiceUnavailable);
  auto request = manager.RequestReviewFlow();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error, ReviewErrorCode::ServiceUnavailable);
  EXPECT_EQ(request->result, nullptr);
  EXPECT_STREQ(ToString(request->error), "ServiceUnavailable");

  fake->FailNextLaunch(ReviewErrorCode::InternalError);
  // The scripted failure covers one request only, so this one gets a real ticket. Without it the
  // launch would report InvalidReviewInfo instead of the scripted code.
  auto ticket = manager.RequestReviewFlow()->result;
  EXPECT_EQ(manager.LaunchReviewFlow(ticket)->error, ReviewErrorCode::InternalError);
  EXPECT_EQ(fake->dialogsShown, 0);
}

TEST_F(ReviewTest, DesktopDialogFromItsTemplateClosesOnAStarOrNotNow) {
  struct Case {
    const char* button;
    const char* logLine;
  };
  for (Case c : {Case{"Panel/Dialog/Stars/Star4", "rated 4 stars"}, Case{"Panel/Dialog/NotNow", "not now"}}) {
    SCOPED_TRACE(c.button);
    ReviewManager manager;
    auto ticket = manager.RequestReviewFlow()->result;
    ASSERT_TRUE(ticket);
    auto launch = manager.LaunchReviewFlow(ticket);
    ASSERT_NE(DesktopReviewBackend::ShowingDialog(), nullptr);
    engine::GameObject* root = DesktopReviewBackend::ShowingObject();
    ASSERT_NE(root, nullptr) << "the review template was not instantiated";
    // A fresh ticket does not help while a dialog is up, and the refusal leaves the first launch
    // pending.
    EXPECT_EQ(manager.LaunchReviewFlow(manager.RequestReviewFlow()->result)->error,
              ReviewErrorCode::DialogAlreadyShowing);
    EXPECT_FALSE(launch->isDone());

    engine::Transform* button = root->transform()->Find(c.button);
    ASSERT_NE(button, nullptr);
    button->gameObject()->GetComponent<engine::Button>()->Press();
    // No frame runs in between: the press itself closes the dialog and finishes the launch.
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(launch->error, ReviewErrorCode::NoError);
    EXPECT_EQ(DesktopReviewBackend::ShowingDialog(), nullptr);
    EXPECT_TRUE(log.Contains(c.logLine));
    Frames(1);
  }
}

TEST(ReviewDialogLogic, StarsOutsideOneToFiveAreIgnored) {
  // Starts at -1, which no button reports. NotNow comes after the valid rating, so a second report
  // would overwrite the 5.
  int reported = -1;
  ReviewDialog d([&](int stars) { reported = stars; });
  d.Rate(0);
  d.Rate(6);
  EXPECT_FALSE(d.IsClosed());
  d.Rate(5);
  d.NotNow();  // already closed: reported once
  EXPECT_EQ(reported, 5);
}

TEST_F(ReviewTest, UpdateClientExistsOnlyOnAndroid) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(AppUpdateManager::Create(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "no update client on"));
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "update"));

  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  auto client = AppUpdateManager::Create();
  // The platform is global, so it is put back before the assertion, which could leave the test
  // early.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  ASSERT_NE(client, nullptr);
  std::optional<AppUpdateErrorCode> error;
  client->GetAppUpdateInfo([&](AppUpdateInfo info, AppUpdateErrorCode e) {
    EXPECT_EQ(info.updateAvailability, UpdateAvailability::Unknown);
    error = e;
  });
  // The optional is set only inside the callback, so this also proves that the callback ran before
  // GetAppUpdateInfo returned.
  EXPECT_EQ(error, AppUpdateErrorCode::ApiNotAvailable);
}
