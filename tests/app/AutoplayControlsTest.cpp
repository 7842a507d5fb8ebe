#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/AdsFrameSystem.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class AutoplayControlsTest : public GameTest {};

// The controls of the player's table are pressed the way a finger would:
// an ad's close control only once the ad lets it close, so the reward comes.
TEST_F(AutoplayControlsTest, TheWinPlayerClosesAFinishedAdAfterItsReward) {
  LoadScene(1, 3);
  world->GetSystem<platform::ads::AdsFrameSystem>();
  bool rewarded = false, closed = false;
  platform::ads::AdOverlayRules rules;
  rules.rewarded = true;
  rules.countdownSeconds = 2;
  platform::ads::AdOverlayHooks hooks;
  hooks.reward = [&] { rewarded = true; };
  hooks.closed = [&] { closed = true; };
  platform::ads::AdOverlayHost::Show(std::make_shared<platform::ads::AdOverlay>(
      platform::ads::AdFormat::Rewarded, platform::ads::Promotion{"Tram day", "#ffaa00", ""}, rules, hooks));
  app::AppOptions options;
  app::RunRecorder recorder;
  app::PlayerInput input;
  app::Autoplay player(options, input, recorder);
  int frames = 0;
  for (; frames < 600 && platform::ads::AdOverlayHost::IsShowing(); ++frames) {
    player.BeforeFrame();
    Frames(1);
    recorder.AfterFrame();
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(rewarded);
  // Closed soon after the countdown, not by the test's limit.
  EXPECT_GT(frames, 2 * 60);
  EXPECT_LT(frames, 4 * 60);
}

}  // namespace
