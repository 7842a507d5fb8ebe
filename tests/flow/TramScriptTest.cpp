/*
 * Plays one whole session from outside: it seeds a preference database on disk, hands the folder
 * and an input script to the headless runner, and judges the run from the JSON report. Files under
 * a single temporary root link the steps, so their order matters: the seed is written first, then
 * the run happens, then the report is read. The root is removed at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

namespace fs = std::filesystem;

namespace {

// The selection screen played through the headless runner, as a player
// with 4000 coins saved would: the report shows what the purchase cost and
// which tram was chosen and driven.
TEST(TramScriptTest, AScriptBuysChoosesAndDrivesATram) {
  engine::Debug::SetEcho(false);
  // The process id keeps test processes running side by side out of each other's folder, and the
  // removal below clears leftovers if an id comes round again.
  fs::path root = fs::temp_directory_path() / ("tramline-trams-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data");
  {
    // The inner scope destroys the store before the run is given the same folder.
    auto opened = engine::SqlitePrefsStore::Open(root / "data" / "prefs.db");
    ASSERT_TRUE(opened.store) << opened.error;
    opened.store->Set("coinsIndex", 4000);
  }
  app::AppOptions o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = (root / "data").string();
  o.report = (root / "report.json").string();
  o.script = TRAMLINE_SOURCE_DIR "/tests/flow/scripts/trams.script";
  ::testing::internal::CaptureStdout();
  int status = app::RunHeadless(o);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::ifstream in(o.report);
  std::ostringstream text;
  text << in.rdbuf();
  // Checked before parsing, because the parser throws on empty text; the captured output then
  // tells why no report came.
  ASSERT_FALSE(text.str().empty()) << out;
  auto report = nlohmann::json::parse(text.str());
  EXPECT_EQ(status, 0) << report["run"]["failure"];

  EXPECT_EQ(report["prefs"]["TramIndex"], 1);
  EXPECT_EQ(report["prefs"]["TramBuy1"], 1);
  EXPECT_FALSE(report["prefs"].contains("TramBuy2")) << "no ad was shown to its end: nothing unlocked";
  // Cost and balance must stand in the same entry: 4000 - 3000 = 1000.
  bool spent = false;
  for (auto& c : report["coins"]["changes"])
    if (c["change"] == -3000 && c["balance"] == 1000) spent = true;
  EXPECT_TRUE(spent) << report["coins"].dump();
  bool asked = false;
  for (auto& a : report["ads"])
    if (a["format"] == "rewarded") asked = true;
  EXPECT_TRUE(asked) << "the ad button asked for a rewarded ad";
  auto logged = [&](const std::string& name) {
    for (auto& e : report["analyticsEvents"])
      if (e["name"] == name) return true;
    return false;
  };
  EXPECT_TRUE(logged("tram_selection_tram 2 _checked")) << "browsing names the tram on show, counted from 1";
  EXPECT_TRUE(logged("tram_selection_tram2_unlock_RVD_click"));
  EXPECT_FALSE(logged("tram_selection_tram2_unlock_RVD_received"));
  bool picked = false;
  for (auto& e : report["broadcastEvents"])
    if (e["name"] == "OnPassengerPick") picked = true;
  EXPECT_TRUE(picked) << "the chosen tram drove to the pick-up";
  fs::remove_all(root);
  engine::Debug::SetEcho(true);
}

}  // namespace
