/*
 * Runs the game headless through its loading scene and checks when the game scene takes over,
 * reading the times from the analytics events in the report. One test edits a copy of the content
 * so that the privacy panel is up and lets a script accept it; the other uses the default content
 * and the built-in player.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "HeadlessReport.h"
#include "app/HeadlessRunner.h"
#include "platform/engine/core/Debug.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// `tramline --headless` from the loading scene to the game scene, with the
// privacy panel as the content puts it: up (a copy of the content with the
// panel shown) or not (the content as shipped).
class LoadingScriptTest : public ScratchFolderTest {
 protected:
  LoadingScriptTest() : ScratchFolderTest("tramline-loading") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Setting ECHO to anything, even an empty text, turns the echo on.
    engine::Debug::SetEcho(std::getenv("ECHO") != nullptr);
  }
  // The shipped content with the privacy panel up at start.
  std::string ContentWithPrivacyPanel() {
    fs::path content = root / "content";
    fs::copy(TRAMLINE_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::path scene = content / "Scenes" / "Loading.json";
    nlohmann::json j;
    std::ifstream(scene) >> j;
    bool found = false;
    // A named std::function lets the lambda call itself for the children, at whatever depth the
    // panel sits.
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
      if (o.value("name", "") == "Privacy Policy Panel") {
        o["active"] = true;
        found = true;
      }
      if (o.contains("children"))
        for (auto& c : o["children"]) walk(c);
    };
    for (auto& o : j["objects"]) walk(o);
    // ASSERT would not compile here, since it needs a function that returns void.
    EXPECT_TRUE(found) << "the loading scene has the privacy panel";
    // The temporary stream closes at the end of this statement, so the scene is fully written
    // before the run reads it.
    std::ofstream(scene) << j.dump();
    return content.string();
  }
  nlohmann::json Run(app::AppOptions o, int& status) {
    o.headless = true;
    o.quiet = true;
    o.dataDir = (root / "data").string();
    o.report = (root / "report.json").string();
    return RunHeadlessReport(o, status);
  }
  // Gives the time of the first event of that name, or -1 when there is none, which fails the
  // lower bounds in both tests.
  static double TimeOf(const nlohmann::json& list, const std::string& name) {
    for (auto& e : list)
      if (e["name"] == name) return e["time"].get<double>();
    return -1;
  }
};

TEST_F(LoadingScriptTest, TheGameWaitsForThePrivacyPolicyAndComesRightAfterTheAcceptance) {
  app::AppOptions o;
  o.contentDir = ContentWithPrivacyPanel();
  o.script = TRAMLINE_SOURCE_DIR "/tests/app/scripts/privacy.script";
  int status = -1;
  auto report = Run(o, status);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(status, 0) << report["run"]["failure"];
  const auto& events = report["analyticsEvents"];
  double accepted = TimeOf(events, "privacy_policy_accepted");
  double handedOver = TimeOf(events, "firstscene_loading_completion");
  // Stops here on a missing event: with both times at -1, the two checks below would pass.
  ASSERT_GT(accepted, 15.0) << "accepted after the script's wait";
  EXPECT_GE(handedOver, accepted);
  // A wait that began only at the acceptance would put about ten seconds between the two events.
  EXPECT_LT(handedOver - accepted, 0.5) << "the wait ran behind the panel";
}

TEST_F(LoadingScriptTest, WithoutThePanelTheBuiltInPlayerStartsAfterTheLoadingScreen) {
  app::AppOptions o;
  o.autoplay = true;
  o.frames = 900;  // 15 s at 60 frames a second
  int status = -1;
  auto report = Run(o, status);
  ASSERT_TRUE(report.is_object());
  double handedOver = TimeOf(report["analyticsEvents"], "firstscene_loading_completion");
  EXPECT_GE(handedOver, 10.1);
  EXPECT_LT(handedOver, 10.6);
}

}  // namespace
