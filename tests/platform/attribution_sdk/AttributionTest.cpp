/*
 * Runs the attribution SDK against the analytics service and checks what it reports, logs and
 * writes to the outbox. The fixture stops the SDK and resets its script before and after each
 * test, because both are static state that would leak into the next one. Init drives one full
 * cycle of pre-initialise, initialise, wait and shut down, then hands back what the callbacks saw.
 * The impression tests skip Init and read the outbox records directly, so they need only analytics
 * configured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "../analytics_sdk/SdkTestSupport.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/attribution_sdk/AppKey.h"
#include "platform/attribution_sdk/Attribution.h"
#include "platform/attribution_sdk/Script.h"
#include "platform/engine/core/Debug.h"

namespace {

using platform::attribution::AdImpression;
using platform::attribution::Attribution;
using platform::attribution::AttributionTable;
using platform::attribution::InitConfig;
using platform::attribution::RemoteConfigRecord;

// The last four characters, CRET, are what a masked key may show. Searching logs for SECRET
// therefore also catches a tail that is longer than allowed.
const std::string kKey = "k3y-0123456789-abcdef-SECRET";

class AttributionTest : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    Attribution::Shutdown();
    platform::attribution::Script::Reset();
  }
  void TearDown() override {
    Attribution::Shutdown();
    platform::attribution::Script::Reset();
    SdkTest::TearDown();
  }

  // What the two callbacks delivered. An empty attribution means that its callback was not called,
  // which differs from a call with an empty table.
  struct Reports {
    int initCode = -1;
    std::thread::id initThread;
    std::optional<std::pair<int, AttributionTable>> attribution;
  };
  // Initialises and waits until the callback thread has finished reporting.
  static Reports Init(const std::string& key, bool debugBuild) {
    // The callbacks hold references to r and initDone, which live in this stack frame. Shutdown
    // has to finish before the return, or a late callback would write to a dead frame.
    Reports r;
    std::promise<void> initDone;
    auto initSeen = initDone.get_future();
    InitConfig config;
    config.debugMode = debugBuild;
    config.logEnabled = debugBuild;
    config.onInitCompleted = [&r, &initDone](int code) {
      r.initCode = code;
      r.initThread = std::this_thread::get_id();
      // Set last, so the code and thread id are stored before the waiting test goes on. A promise
      // can be set only once, so a second init report would throw here.
      initDone.set_value();
    };
    config.onAttributionResult = [&r](int code, const AttributionTable& t) { r.attribution = std::make_pair(code, t); };
    Attribution::PreInitSdk(key);
    RemoteConfigRecord remote;
    remote.enabled = true;
    Attribution::InitSdk(key, config, remote);
    sdktest::Await(initSeen);
    // The attribution report follows in the same task; stopping waits for it.
    Attribution::Shutdown();
    return r;
  }
};

TEST_F(AttributionTest, InitReportsOnTheWorkerThreadAndNeverLogsTheWholeKey) {
  for (bool debugBuild : {true, false}) {
    SCOPED_TRACE(debugBuild ? "development build" : "release build");
    platform::analytics::Configure(Config());
    engine::LogCapture log;
    auto r = Init(kKey, debugBuild);
    EXPECT_EQ(r.initCode, Attribution::kInitOk);
    EXPECT_NE(r.initThread, std::this_thread::get_id());
    ASSERT_TRUE(r.attribution);
    EXPECT_EQ(r.attribution->first, 0);
    EXPECT_FALSE(r.attribution->second.empty());

    std::string all;
    // The lines are joined so that one search covers the whole log.
    for (auto& line : log.Lines()) all += line.text + "\n";
    // Finding this message shows that the capture worked, which gives the searches for an absent
    // key their meaning.
    EXPECT_NE(all.find("pre-initialised"), std::string::npos);
    EXPECT_EQ(all.find(kKey), std::string::npos) << all;
    EXPECT_EQ(all.find("SECRET"), std::string::npos) << all;
    // Development builds keep a tail to tell keys apart; release builds nothing.
    EXPECT_EQ(all.find("****CRET") != std::string::npos, debugBuild) << all;
  }
}

TEST_F(AttributionTest, InitFailuresReportTheirCodeAndNoAttribution) {
  struct Case {
    const char* what;
    std::string key;
    bool analyticsConfigured;
    std::optional<int> scripted;
    int expected;
  } cases[] = {
      {"empty key", "", true, std::nullopt, Attribution::kInitInvalidAppKey},
      {"no analytics outbox", kKey, false, std::nullopt, Attribution::kInitNoStorage},
      {"scripted", kKey, true, 42, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Analytics is stopped on each round, since the outbox configured for the first case would
    // otherwise still be there for the case that needs none.
    platform::analytics::Shutdown();
    if (c.analyticsConfigured) platform::analytics::Configure(Config());
    // Passing nullopt clears a scripted code, so the first two cases get the SDK's own verdict and
    // only the third gets 42.
    platform::attribution::Script::SetInitCode(c.scripted);
    auto r = Init(c.key, true);
    EXPECT_EQ(r.initCode, c.expected);
    EXPECT_FALSE(r.attribution);
    EXPECT_FALSE(Attribution::IsInitialized());
  }
}

TEST_F(AttributionTest, ScriptedAttributionErrorComesWithAnEmptyTable) {
  platform::analytics::Configure(Config());
  // The script supplies a filled table on purpose: with the non-zero code 7 the callback must
  // still receive an empty one.
  platform::attribution::Script::SetAttributionResult(7, {{"ignored", "x"}});
  auto r = Init(kKey, false);
  ASSERT_TRUE(r.attribution);
  EXPECT_EQ(r.attribution->first, 7);
  EXPECT_TRUE(r.attribution->second.empty());
}

TEST_F(AttributionTest, AdImpressionIsWrittenToTheAnalyticsOutbox) {
  platform::analytics::Configure(Config());
  AdImpression imp;
  imp.adNetworkPlatform = "HouseNetwork";
  imp.mediationPlatform = "house";
  imp.adId = "unit/banner/1";
  imp.ecpm = 1000;
  imp.currency = "USD";
  imp.rendered = true;
  imp.customProperties = {{"custom_ad_impression", 1.0}};
  Attribution::TrackAdImpression(imp);

  // The record is read straight after the call with no waiting, so the impression must be in the
  // outbox by the time TrackAdImpression returns.
  auto records = sdktest::OutboxRecords(data.path());
  ASSERT_EQ(records.size(), 1u);
  auto& r = records[0];
  EXPECT_EQ(r["source"], "attribution");
  EXPECT_EQ(r["name"], Attribution::kEventAdImpression);
  // The whole object is compared, so an extra or missing key fails as well. Fields left unset on
  // the impression are still written, as an empty string or 0.
  EXPECT_EQ(r["params"], (nlohmann::json{{"ad_network_platform", "HouseNetwork"},
                                         {"mediation_platform", "house"},
                                         {"ad_app_id", ""},
                                         {"ad_id", "unit/banner/1"},
                                         {"ad_type", 0},
                                         {"ecpm", 1000.0},
                                         {"currency", "USD"},
                                         {"rendered", true},
                                         {"custom_properties", {{"custom_ad_impression", 1.0}}},
                                         {"check_id", ""}}));
  EXPECT_FALSE(r["id"].get<std::string>().empty());
}

TEST_F(AttributionTest, ImpressionWithAnUnusableRevenueIsRefused) {
  platform::analytics::Configure(Config());
  engine::LogCapture log;
  // NaN, a negative value and infinity. Neither NaN nor infinity has a JSON number form.
  for (double bad : {std::nan(""), -1.0, HUGE_VAL}) {
    AdImpression imp;
    imp.adId = "unit";
    imp.ecpm = bad;
    Attribution::TrackAdImpression(imp);
  }
  AdImpression imp;
  imp.adId = "unit";
  imp.customProperties = {{"custom_ad_impression", std::nan("")}};
  Attribution::TrackAdImpression(imp);
  // Three bad revenues plus one NaN custom property make four refusals, with one matching log line
  // for each.
  EXPECT_EQ(log.Count("refused"), 4);
  EXPECT_TRUE(sdktest::OutboxRecords(data.path()).empty());
}

TEST(AppKeyTest, MaskShowsAtMostALastFourInDebugBuilds) {
  using platform::attribution::MaskAppKey;
  EXPECT_EQ(MaskAppKey(kKey, false), "****");
  EXPECT_EQ(MaskAppKey(kKey, true), "****CRET");
  // Five characters would leave only one hidden behind a four-character tail, so a key this short
  // is masked completely even in a debug build.
  EXPECT_EQ(MaskAppKey("short", true), "****");
  EXPECT_EQ(MaskAppKey("", false), "(none)");
}

}  // namespace
