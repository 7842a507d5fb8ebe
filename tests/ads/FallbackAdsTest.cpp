#include <gtest/gtest.h>

#include "ads/FallbackAdsManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class FallbackAdsTest : public GameTest {};

// Until ad units are loaded nothing is ready: a request runs none of its
// callers' callbacks, so no reward is ever given by mistake.
TEST_F(FallbackAdsTest, WithNoAdReadyNoCallbackRuns) {
  LoadScene(1);
  ASSERT_TRUE(FallbackAdsManager::Instance) << "the game scene carries the ad request entry point";
  int calls = 0;
  auto count = [&calls] { ++calls; };
  FallbackAdsManager::Instance->ShowRewarded(-1, true, count, count, count, count);
  FallbackAdsManager::Instance->ShowInterstitial(0, true, count, {}, count, count);
  Seconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(FallbackAdsManager::Instance->rewardedRequests(), 1);
  EXPECT_EQ(FallbackAdsManager::Instance->interstitialRequests(), 1);
}

}  // namespace
