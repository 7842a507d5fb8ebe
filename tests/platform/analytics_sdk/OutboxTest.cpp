#include <set>

#include "SdkTestSupport.h"
#include "platform/analytics_sdk/Analytics.h"
#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Outbox.h"

namespace {

using platform::analytics::Analytics;
using platform::analytics::Outbox;
using sdktest::OutboxRecords;
using sdktest::ReadText;
using sdktest::WriteText;

class OutboxTest : public sdktest::SdkTest {};

TEST_F(OutboxTest, AppendedRecordIsOnDiskWithIdAndTimeWhenAppendReturns) {
  auto box = Outbox::Open(data.path());
  ASSERT_TRUE(box);
  std::string a = box->Append({{"name", "level_1_start"}});
  std::string b = box->Append({{"name", "level_1_win"}});
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);

  // Read by a second reader, as a process starting after a crash would.
  auto records = OutboxRecords(data.path());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["id"], a);
  EXPECT_EQ(records[0]["name"], "level_1_start");
  EXPECT_GT(records[0]["ts"].get<long long>(), 1'600'000'000'000LL);
  EXPECT_EQ(records[1]["id"], b);

  box.reset();
  auto reopened = Outbox::Open(data.path());
  ASSERT_TRUE(reopened);
  ASSERT_EQ(reopened->Size(), 2u);
  EXPECT_EQ(reopened->Oldest(1)[0].id, a);
}

// With no collector nothing leaves the outbox: it stays within its size by
// dropping its oldest whole events, counted, and the file always reads back.
TEST_F(OutboxTest, AnOutboxThatIsNeverUploadedStaysWithinItsSizeDroppingTheOldest) {
  constexpr std::size_t kMax = 16 * 1024;
  auto box = Outbox::Open(data.path(), kMax);
  ASSERT_TRUE(box);
  std::string last;
  for (int i = 0; i < 400; ++i) last = box->Append({{"name", "level_" + std::to_string(i) + "_start"}});
  EXPECT_LE(std::filesystem::file_size(box->FilePath()), kMax);
  EXPECT_GT(box->Dropped(), 0u);
  const auto records = OutboxRecords(data.path());
  ASSERT_EQ(records.size(), box->Size());
  EXPECT_EQ(records.size() + box->Dropped(), 400u);
  EXPECT_EQ(records.back()["id"], last);
  // Oldest first out: what is left is the newest, in order.
  EXPECT_EQ(records.front()["name"], "level_" + std::to_string(box->Dropped()) + "_start");
}

// A file larger than the game reads at once, as an older game without the
// limit wrote it: the next launch keeps its newest events and goes on.
TEST_F(OutboxTest, AnOutboxFileLargerThanTheReadLimitKeepsItsNewestEvents) {
  std::string text;
  int n = 0;
  while (text.size() <= platform::analytics::kMaxLocalFileBytes + 4096)
    text += R"({"id":"e)" + std::to_string(n++) + R"(","name":"level_start","pad":")" + std::string(200, 'x') +
            "\"}\n";
  WriteText(data.path() / Outbox::kFileName, text);
  engine::LogCapture log;
  auto box = Outbox::Open(data.path());
  ASSERT_TRUE(box) << "analytics stays on";
  EXPECT_GT(box->Size(), 0u);
  EXPECT_EQ(box->Size() + box->Dropped(), std::size_t(n));
  EXPECT_EQ(box->Oldest(box->Size()).back().id, "e" + std::to_string(n - 1));
  EXPECT_LE(std::filesystem::file_size(box->FilePath()), Outbox::kMaxBytes);
  EXPECT_TRUE(log.Contains("dropped the"));
  EXPECT_FALSE(box->Append({{"name", "next"}}).empty());
}

TEST_F(OutboxTest, DamagedLinesAndPartialTailAreDroppedWithWarningsAndTheRestKept) {
  WriteText(data.path() / Outbox::kFileName,
            "{\"id\":\"a\",\"name\":\"one\"}\n"
            "this is not json\n"
            "[1,2]\n"
            "{\"name\":\"no id\"}\n"
            "\n"
            "{\"id\":\"b\",\"name\":\"two\"}\n"
            "{\"id\":\"c\",\"na");
  engine::LogCapture log;
  auto box = Outbox::Open(data.path());
  ASSERT_TRUE(box);
  auto kept = box->Oldest(10);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "a");
  EXPECT_EQ(kept[1].id, "b");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "partial event"));
  EXPECT_EQ(log.Count("unreadable line"), 3);

  // The broken tail is gone from the file, so the next event starts on a line
  // of its own.
  box->Append({{"name", "three"}});
  auto records = OutboxRecords(data.path());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["name"], "three");
}

TEST_F(OutboxTest, RemoveKeepsTheOthersInOrderAndLeavesNoMarker) {
  auto box = Outbox::Open(data.path());
  ASSERT_TRUE(box);
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(box->Append({{"n", i}}));
  ASSERT_TRUE(box->Remove({ids[0], ids[2]}));
  box->Append({{"n", 5}});

  auto records = OutboxRecords(data.path());
  std::vector<int> ns;
  for (auto& r : records) ns.push_back(r["n"]);
  EXPECT_EQ(ns, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_FALSE(std::filesystem::exists(data.path() / Outbox::kAckFileName));
}

TEST_F(OutboxTest, MarkerLeftByACrashDuringRemovalIsFinishedOnOpen) {
  WriteText(data.path() / Outbox::kFileName, "{\"id\":\"a\"}\n{\"id\":\"b\"}\n{\"id\":\"c\"}\n");
  WriteText(data.path() / Outbox::kAckFileName, "[\"a\",\"b\"]");
  auto box = Outbox::Open(data.path());
  ASSERT_TRUE(box);
  auto kept = box->Oldest(10);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, "c");
  EXPECT_EQ(OutboxRecords(data.path()).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(data.path() / Outbox::kAckFileName));
}

TEST_F(OutboxTest, UnusableFolderGivesNoOutboxAndAWarning) {
  WriteText(data.path() / "file", "x");
  engine::LogCapture log;
  EXPECT_FALSE(Outbox::Open(data.path() / "file" / "sub"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "cannot create the data folder"));
}

TEST_F(OutboxTest, LoggedEventCarriesNameParametersAndSource) {
  platform::analytics::Configure(Config());
  Analytics::LogEvent("level_3_start");
  Analytics::LogEvent("coins", {{"amount", 250}, {"where", "store"}, {"ratio", 0.5}, {"double", true}});
  Analytics::LogScreenView("MainMenu", "UiManager");
  Analytics::LogEvent("");
  Analytics::SetAnalyticsCollectionEnabled(false);
  Analytics::LogEvent("while_off");
  Analytics::SetAnalyticsCollectionEnabled(true);

  auto records = OutboxRecords(data.path());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["source"], "analytics");
  EXPECT_EQ(records[0]["name"], "level_3_start");
  EXPECT_EQ(records[0]["params"], nlohmann::json::object());
  EXPECT_EQ(records[1]["params"],
            (nlohmann::json{{"amount", 250}, {"where", "store"}, {"ratio", 0.5}, {"double", true}}));
  EXPECT_EQ(records[2]["name"], platform::analytics::kEventScreenView);
  EXPECT_EQ(records[2]["params"][platform::analytics::kParameterScreenName], "MainMenu");
  EXPECT_EQ(records[2]["params"][platform::analytics::kParameterScreenClass], "UiManager");
  std::set<std::string> ids;
  for (auto& r : records) ids.insert(r["id"].get<std::string>());
  EXPECT_EQ(ids.size(), 3u);
}

}  // namespace
