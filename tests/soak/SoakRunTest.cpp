#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "support/ScratchFolder.h"

namespace {

// The soak as `tramline --headless --autoplay=random --faults SEED` runs it,
// shortened for the suite (the thousand-level run is `./tramline.sh soak`):
// every level must reach its win or fail with the ad network, the network,
// the probe, the collector and the focus failing under it, the ledger must
// balance after each, and nothing may stay stuck on screen.
class SoakRunTest : public ScratchFolderTest {
 protected:
  SoakRunTest() : ScratchFolderTest("tramline-soak") {}
};

TEST_F(SoakRunTest, LevelsWithFaultsAllEndWithTheLedgerBalancedAndNothingStuck) {
  // Twenty levels keep this within two or three minutes under the sanitizers.
  constexpr int kLevels = 20;
  app::AppOptions o;
  o.headless = true;
  o.autoplay = true;
  o.autoplayStrategy = app::AutoplayStrategy::Random;
  o.autoplayLevels = kLevels;
  o.seed = 4;
  o.faults = 4;
  o.fixedStep = 0.05;
  o.quiet = true;
  o.dataDir = (root / "data").string();
  o.report = (root / "report.json").string();
  ::testing::internal::CaptureStdout();
  const int status = app::RunHeadless(o);
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::cout << out.substr(out.find("Soak summary") == std::string::npos ? 0 : out.find("Soak summary"));
  EXPECT_EQ(status, 0);

  std::ifstream in(o.report);
  ASSERT_TRUE(in) << "no report";
  const nlohmann::json report = nlohmann::json::parse(in);
  const nlohmann::json& soak = report["soak"];
  ASSERT_TRUE(soak.is_object());
  EXPECT_TRUE(soak["passed"].get<bool>()) << soak.dump(2);
  EXPECT_EQ(soak["levelsEnded"], kLevels);
  EXPECT_TRUE(soak["stuck"].is_null()) << soak["stuck"];
  EXPECT_TRUE(soak["error"].is_null());
  // How the levels ended is counted once: the soak's section, the run
  // report's totals and the summary printed all say the same.
  int outcomes = 0;
  for (auto& [outcome, n] : soak["outcomes"].items()) {
    EXPECT_TRUE(outcome == "won" || outcome == "failed" || outcome == "reachedEnd" || outcome == "left" ||
                outcome == "unfinished")
        << outcome;
    outcomes += n.get<int>();
    EXPECT_NE(out.find(outcome + " " + std::to_string(n.get<int>())), std::string::npos) << outcome << "\n" << out;
  }
  EXPECT_EQ(soak["outcomes"], report["totals"]["levelOutcomes"]);
  EXPECT_EQ(outcomes, report["totals"]["levelsStarted"].get<int>());
  EXPECT_GE(outcomes, kLevels);
  // Faults were really put in: of the network and of the ads.
  EXPECT_GT(soak["faults"]["network drop"].get<int>(), 0);
  EXPECT_GT(soak["faults"]["focus loss"].get<int>(), 0);
  EXPECT_GT(soak["faults"]["ad fill"].get<int>() + soak["faults"]["ad load error"].get<int>(), 0);
  EXPECT_GT(soak["ads"]["asked"].get<int>(), 0);
  // The ledger was read after every level, at each level start and at the end.
  EXPECT_TRUE(soak["ledger"]["available"].get<bool>());
  EXPECT_GE(soak["ledger"]["checks"].get<int>(), kLevels + 1);
  EXPECT_EQ(soak["ledger"]["unbalanced"], 0) << soak["ledger"]["detail"];
  // The recorder kept totals, not every event.
  EXPECT_FALSE(report.contains("analyticsEvents"));
  EXPECT_GE(report["totals"]["levelsStarted"].get<int>(), kLevels);
  EXPECT_NE(out.find("  result: ok\n"), std::string::npos);
}

}  // namespace
