#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "HeadlessReport.h"
#include "app/HeadlessRunner.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/engine/core/Application.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"

// Whole headless runs with house ads that answer: the connection probe reads
// a page this fixture serves on the loopback, from a copy of the content
// whose settings point it there and give every ad format the fill asked for,
// with no network errors and no delays (tests/scripts/local_ads.py does the
// same for runs by hand). The analytics outbox is kept, as in a release build.
class LocalAdsRunTest : public ScratchFolderTest {
 protected:
  LocalAdsRunTest() : ScratchFolderTest("tramline-local-ads") {}

  void SetUp() override {
    ScratchFolderTest::SetUp();
    ASSERT_TRUE(server.ok());
    server.Respond(tltest::CannedResponse::Ok("<html><body>ok</body></html>"));
  }

  // The shipped content with the probe on the loopback and `fill` (0-1) for every format.
  std::string Content(double fill) {
    namespace fs = std::filesystem;
    fs::path content = root / ("content-" + std::to_string(int(fill * 100)));
    if (fs::exists(content)) return content.string();
    fs::copy(TRAMLINE_CONTENT_DIR, content, fs::copy_options::recursive);
    nlohmann::json settings;
    std::ifstream(content / "settings.json") >> settings;
    settings["connectivity"]["probeUrl"] = server.Url("/");
    auto& ads = settings["ads"];
    ads["initializationLatencyMs"] = 0;
    ads["consent"]["latencyMs"] = 0;
    for (const char* f : {"interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner"})
      ads["formats"][f].update({{"fillRate", fill}, {"failureRate", 0.0}, {"latencyMs", 0}});
    std::ofstream(content / "settings.json") << settings.dump(2);
    return content.string();
  }

  // Runs `script` on a fresh data folder; the report, or null when none was written.
  nlohmann::json Run(app::AppOptions o, const std::string& script, double fill, int& status) {
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.contentDir = Content(fill);
    o.script = TRAMLINE_SOURCE_DIR "/tests/app/scripts/" + script;
    o.dataDir = (root / ("data" + std::to_string(++runs_))).string();
    o.report = (root / "report.json").string();
    dataDir_ = o.dataDir;
    std::filesystem::remove(o.report);
    // A release build for this one game: its ads are the network's, not test units.
    engine::Application::SetDevelopmentBuild(false);
    return RunHeadlessReport(o, status);
  }

  // The analytics events the last run left in its outbox, oldest first.
  std::vector<std::string> Outbox() const {
    std::vector<std::string> out;
    std::ifstream in(std::filesystem::path(dataDir_) / "analytics_outbox.jsonl");
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("source", "") == "analytics") out.push_back(j.value("name", ""));
    }
    return out;
  }
 public:
  static int Count(const std::vector<std::string>& events, const std::string& name) {
    int n = 0;
    for (auto& e : events) n += e == name;
    return n;
  }

 protected:
  static std::vector<std::string> Names(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (auto& e : list) out.push_back(e["name"].get<std::string>());
    return out;
  }

  tltest::LoopbackHttpServer server;

 private:
  int runs_ = 0;
  std::string dataDir_;
};
