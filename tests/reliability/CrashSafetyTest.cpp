#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CrashReport.h"
#include "economy/CoinLedger.h"
#include "flow/LevelManager.h"
#include "platform/analytics_sdk/Outbox.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// How many times the game is killed. The suite kills it a few times over;
// TRAMLINE_CRASH_KILLS=100 runs the long version.
int KillCount() {
  // An unset variable, text that is not a number, zero and a negative count all end up as the
  // default of 12, so the test has at least one kill to make.
  const char* v = std::getenv("TRAMLINE_CRASH_KILLS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 12;
}

// The analytics collector: answers every batch and counts each record it got.
class Collector {
 public:
  Collector() {
    server.SetHandler([this](const tltest::ReceivedRequest& r) {
      // With exceptions turned off, a body that is not JSON parses to a discarded value. That is
      // not an array, so it takes the 400 branch instead of throwing inside the handler.
      nlohmann::json batch = nlohmann::json::parse(r.body, nullptr, false);
      std::lock_guard lock(mutex_);
      if (!batch.is_array()) {
        ++badBatches_;
        return tltest::CannedResponse::Status(400, "Bad Request");
      }
      // A record without a string id adds to the bad count, yet the rest of its batch is still
      // counted and the batch is answered with Ok.
      for (const auto& record : batch)
        if (record.is_object() && record.contains("id") && record["id"].is_string())
          ++received_[record["id"].get<std::string>()];
        else
          ++badBatches_;
      return tltest::CannedResponse::Ok("{}");
    });
  }
  std::map<std::string, int> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  int BadBatches() const {
    std::lock_guard lock(mutex_);
    return badBatches_;
  }
  tltest::LoopbackHttpServer server;

 private:
  // Guards both counters, which the handler changes while the test may be reading them. The
  // getters return copies, so the test can walk through them while more batches arrive.
  mutable std::mutex mutex_;
  std::map<std::string, int> received_;
  int badBatches_ = 0;
};

// One launch of the game: what it reported before it died.
struct Launch {
  crash_report::Frame last;         // the last frame it reported
  std::set<std::string> pending;    // the outbox as last reported
  std::set<std::string> sentAndGone;  // reported, then gone from the outbox
  std::set<std::string> everPending;
  bool finished = false;            // it ended by itself
  bool killed = false;
  std::string killedAt;             // what the game was doing
  int status = 0;
};

// When to pull the plug, picked at random for each launch.
struct KillPlan {
  // The order matters twice: the test casts launch % 4 to a Kind, and Describe uses the value as
  // an index into names. A new kind needs a name at the same position and a larger modulus.
  enum Kind { AtFrame, AfterPurchase, AfterWin, AfterReward } kind = AtFrame;
  long long frame = 0;     // AtFrame: this frame; otherwise frames after the moment
  int delayMicros = 0;     // and then this long
  std::string Describe() const {
    // The test cuts this text at the first digit or plus sign to group the kills by kind, so the
    // wording before the number must contain neither and must differ from kind to kind.
    const char* names[] = {"mid-level at frame ", "after a purchase +", "after a win, before its reward +",
                           "after the level reward, during the panel and the reload +"};
    return names[kind] + std::to_string(frame) + " frames";
  }
};

class CrashSafetyTest : public ScratchFolderTest {
 protected:
  CrashSafetyTest() : ScratchFolderTest("tramline-crash") {}

  fs::path Data() const { return root / "data"; }
  fs::path PrefsPath() const { return Data() / "prefs.db"; }

  // A save of a player from before the coin ledger, rich enough to buy.
  void WriteOldSave() {
    fs::create_directories(Data());
    auto opened = engine::SqlitePrefsStore::Open(PrefsPath());
    ASSERT_TRUE(opened.store) << opened.error;
    // No ledger key is written, so the first launch finds a balance with no entries behind it.
    for (auto [key, value] : {std::pair<const char*, int>{"coinsIndex", 60000}, {"LevelIndex", 1},
                              {"LevelCompleteFailNo", 0}, {"FirstSession", 1}})
      ASSERT_TRUE(opened.store->Set(key, value));
  }

  // Buys the next tram and material still to be had, through the screens.
  std::string PurchaseScript(int tramsOwned, int materialsOwned) {
    // The number owned is also the index of the next item: with 2 trams owned, the script presses
    // Next twice and then Buy Tram 2 Button.
    std::string s = "wait panel \"Main Menu\" timeout 120 s\npress \"Trams Button\"\nwait panel \"Tram Selection Panel\"\n";
    if (tramsOwned < 5) {
      for (int i = 0; i < tramsOwned; ++i) s += "press \"Next Tram Button\"\n";
      s += "press \"Buy Tram " + std::to_string(tramsOwned) + " Button\"\nwait 1 s\npress \"Unlock Ok Button\"\nwait 1 s\n";
    }
    if (materialsOwned < 9)
      s += "press \"Material Tile " + std::to_string(materialsOwned) + "\"\npress \"Material Coin Button\"\nwait 1 s\n";
    s += "press \"Selection Back Button\"\nwait panel \"Main Menu\"\n";
    const fs::path path = root / "purchase.script";
    std::ofstream(path) << s;
    return path.string();
  }

  // `holdAfterWin` >= 0: the game stops that many frames after its first win
  // was stored and is killed there.
  Launch Play(const std::string& script, unsigned seed, const KillPlan& plan, int holdAfterWin = -1) {
    Launch out;
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "child.log").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TRAMLINE_CRASH_", 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0)
        env.emplace_back(*e);
    env.push_back("TRAMLINE_CRASH_CHILD=" + Data().string());
    env.push_back("TRAMLINE_CRASH_COLLECTOR=" + collector.server.Url("/collect"));
    env.push_back("TRAMLINE_CRASH_SEED=" + std::to_string(seed));
    if (!script.empty()) env.push_back("TRAMLINE_CRASH_SCRIPT=" + script);
    if (holdAfterWin >= 0) env.push_back("TRAMLINE_CRASH_HOLD_AFTER_WIN=" + std::to_string(holdAfterWin));
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=CrashChild.DISABLED_PlaysAndReportsWhatIsStored",
                                     "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    EXPECT_EQ(rc, 0);
    if (rc != 0) {
      ::close(fds[0]);
      return out;
    }

    // Reads the reports line by line; kills at the planned moment.
    std::string buffer;
    long long momentFrame = -1;  // the frame the planned moment came
    long long lastDone = -1, lastEntries = -1;
    auto killNow = [&] {
      if (plan.delayMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(plan.delayMicros));
      ::kill(pid, SIGKILL);
      out.killed = true;
      out.killedAt = plan.Describe();
    };
    auto handle = [&](const std::string& line) {
      std::set<std::string> ids;
      crash_report::Frame f;
      if (crash_report::ParsePending(line, ids)) {
        for (const auto& id : out.pending)
          if (!ids.count(id)) out.sentAndGone.insert(id);
        out.pending = ids;
        out.everPending.insert(ids.begin(), ids.end());
      } else if (crash_report::ParseFrame(line, f)) {
        if (lastDone >= 0 && momentFrame < 0) {
          if (plan.kind == KillPlan::AfterWin && f.done > lastDone) momentFrame = f.frame;
          if (f.entries > lastEntries && plan.kind == KillPlan::AfterPurchase &&
              (f.cause == "tramPurchase" || f.cause == "materialPurchase"))
            momentFrame = f.frame;
          if (f.entries > lastEntries && plan.kind == KillPlan::AfterReward && f.cause == "levelReward")
            momentFrame = f.frame;
        }
        lastDone = f.done;
        lastEntries = f.entries;
        out.last = f;
        if (out.killed) return;
        if ((plan.kind == KillPlan::AtFrame && f.frame >= plan.frame) ||
            (momentFrame >= 0 && f.frame >= momentFrame + plan.frame))
          killNow();
      } else if (line == "holding") {
        if (!out.killed) {
          ::kill(pid, SIGKILL);
          out.killed = true;
          out.killedAt = "held after a win";
        }
      } else if (line == "finished") {
        out.finished = true;
      }
    };
    char chunk[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the game neither ended nor reached its kill moment in 3 minutes";
        ::kill(pid, SIGKILL);
        out.killed = true;
      }
      int ready = ::poll(&p, 1, 1000);
      if (ready < 0) break;
      if (ready == 0) continue;
      ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      buffer.append(chunk, size_t(n));
      size_t start = 0, end;
      while ((end = buffer.find('\n', start)) != std::string::npos) {
        handle(buffer.substr(start, end - start));
        start = end + 1;
      }
      buffer.erase(0, start);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.status = status;
    if (!out.killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the game ended badly (status " << status << "); its log is in " << (root / "child.log");
    }
    return out;
  }

  // The outbox after a kill: every line a whole record; the ids in it.
  std::set<std::string> OutboxIds() {
    std::set<std::string> ids;
    std::ifstream in(Data() / platform::analytics::Outbox::kFileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the outbox ends in a partial record";
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("name")) {
        ADD_FAILURE() << "not a whole record in the outbox: " << line.substr(0, 200);
        continue;
      }
      EXPECT_TRUE(ids.insert(j["id"].get<std::string>()).second) << "a record twice in the outbox: " << line;
    }
    // A removal cut short leaves its marker; the next start finishes it.
    std::ifstream ack(Data() / platform::analytics::Outbox::kAckFileName);
    // Ids named in the marker count as already removed: with a, b and c in the outbox and a in the
    // marker, the result is b and c.
    if (ack) {
      std::string t((std::istreambuf_iterator<char>(ack)), std::istreambuf_iterator<char>());
      nlohmann::json marker = nlohmann::json::parse(t, nullptr, false);
      EXPECT_TRUE(marker.is_array()) << "a damaged acknowledgement marker";
      if (marker.is_array())
        for (const auto& id : marker)
          if (id.is_string()) ids.erase(id.get<std::string>());
    }
    return ids;
  }

  Collector collector;
};

// Returns the first column of each row as text. A failed open or prepare gives an empty list,
// which the caller's comparison with "ok" rejects.
std::vector<std::string> Column(const fs::path& db, const char* sql) {
  std::vector<std::string> rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return rows;
}

TEST_F(CrashSafetyTest, KilledAtRandomMomentsTheGameKeepsEverythingItHadStored) {
  ASSERT_TRUE(collector.server.ok());
  WriteOldSave();
  const int kills = KillCount();
  // The fixed seed repeats the same plans in each run, though the exact instant of a kill still
  // varies with scheduling.
  std::mt19937 rng(20261223);
  std::map<std::string, int> resendsAllowed;  // in the outbox at a kill: may reach the collector once more
  std::set<std::string> acknowledged;         // every record the game reported as written
  std::set<std::string> goneForGood;          // the game saw the collector take them
  std::map<std::string, int> moments;
  int killed = 0;
  // Counts kills, not launches, because a game may end before its moment comes. Such a launch
  // still goes through the checks below.
  for (int launch = 0; killed < kills; ++launch) {
    ASSERT_LT(launch, kills * 3) << "too many launches ended by themselves";
    // What the player owns decides what the script buys next.
    int trams = 1, materials = 1;
    {
      // Counting starts at 1 and stops at the first missing key: TramBuy1 and TramBuy2 without
      // TramBuy3 give trams = 3.
      auto opened = engine::SqlitePrefsStore::Open(PrefsPath());
      ASSERT_TRUE(opened.store) << opened.error;
      while (trams < 5 && opened.store->Has("TramBuy" + std::to_string(trams))) ++trams;
      while (materials < 9 && opened.store->Has("CustomMatBuy" + std::to_string(materials))) ++materials;
    }
    KillPlan plan;
    plan.kind = KillPlan::Kind(launch % 4);
    plan.frame = plan.kind == KillPlan::AtFrame ? std::uniform_int_distribution<long long>(30, 2500)(rng)
                                                : std::uniform_int_distribution<long long>(0, plan.kind == KillPlan::AfterWin ? 30 : 60)(rng);
    plan.delayMicros = std::uniform_int_distribution<int>(0, 3000)(rng);
    const bool shop = plan.kind == KillPlan::AfterPurchase || launch % 3 == 0;
    const std::string script = shop && (trams < 5 || materials < 9) ? PurchaseScript(trams, materials) : "";
    SCOPED_TRACE("launch " + std::to_string(launch) + ", " + plan.Describe());

    Launch run = Play(script, unsigned(launch), plan);
    // A failure recorded inside Play does not end the test by itself, so it is picked up here
    // before an incomplete Launch is compared with the files.
    if (HasFatalFailure() || ::testing::Test::HasFailure()) break;
    if (std::getenv("TRAMLINE_CRASH_VERBOSE"))
      std::cout << "launch " << launch << (run.killed ? " killed " + run.killedAt : std::string(" ended")) << " at frame "
                << run.last.frame << ": coins " << run.last.coins << ", done " << run.last.done << ", entries "
                << run.last.entries << " (" << run.last.cause << "), records " << run.everPending.size() << ", sent "
                << collector.Received().size() << (script.empty() ? "" : ", with purchases") << "\n";
    if (run.killed) {
      ++killed;
      ++moments[plan.Describe().substr(0, plan.Describe().find_first_of("0123456789+"))];
    }

    // The store is whole and opens as ours.
    EXPECT_EQ(Column(PrefsPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    auto opened = engine::SqlitePrefsStore::Open(PrefsPath());
    ASSERT_TRUE(opened.store) << opened.error;
    PlayerPrefs::UseStore(std::move(opened.store));

    // Nothing the game reported is lost, and the ledger balances.
    LedgerCheck check = CoinLedger::Check();
    EXPECT_TRUE(check.balanced) << check.detail;
    const crash_report::Frame& last = run.last;
    if (last.frame >= 0) {
      // The game may have stored more after its last report, so a higher count is fine. With equal
      // counts the balance must match exactly; with 15 stored and 14 reported, the balance is
      // compared with entry 14, if the recent entries still hold it.
      const long long entries = std::atoll(PlayerPrefs::GetString("CoinLedgerEntries", "0").c_str());
      EXPECT_GE(entries, last.entries) << "a recorded coin change was lost";
      if (entries == last.entries) {
        EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", -1), last.coins) << "the reported balance was lost";
      } else {
        for (const auto& e : CoinLedger::Recent()) {
          if (e.number != last.entries) continue;
          EXPECT_EQ(e.balance, last.coins) << "the reported balance was lost";
        }
      }
      EXPECT_GE(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), last.done) << "a completed level was lost";
    }
    PlayerPrefs::UseStore(nullptr);

    // The outbox holds whole records; none the game wrote is lost; none the
    // collector took comes back.
    const std::set<std::string> outbox = OutboxIds();
    const auto received = collector.Received();
    acknowledged.insert(run.everPending.begin(), run.everPending.end());
    goneForGood.insert(run.sentAndGone.begin(), run.sentAndGone.end());
    // One of the two places is enough, and both are possible when the kill fell between the
    // delivery and the removal.
    for (const auto& id : run.everPending)
      EXPECT_TRUE(outbox.count(id) || received.count(id)) << "analytics record " << id << " was lost";
    for (const auto& id : outbox) {
      EXPECT_FALSE(goneForGood.count(id)) << "record " << id << " came back after the collector took it";
      ++resendsAllowed[id];
    }
  }
  EXPECT_EQ(killed, kills);
  if (kills >= 4) {
    EXPECT_EQ(moments.size(), 4u) << "every kind of moment was hit";
  }

  // Every record sent more than once was in the outbox at a kill that may
  // have cut off the collector's answer; no other record was sent twice.
  for (const auto& [id, times] : collector.Received()) {
    auto it = resendsAllowed.find(id);
    // An id found in the outbox after two launches may arrive three times; one that was not found
    // there after any launch may arrive once.
    const int allowed = 1 + (it == resendsAllowed.end() ? 0 : it->second);
    EXPECT_LE(times, allowed) << "record " << id << " reached the collector " << times << " times";
  }
  EXPECT_EQ(collector.BadBatches(), 0);
  EXPECT_FALSE(acknowledged.empty()) << "the game wrote no analytics at all";
  for (const auto& [moment, count] : moments) std::cout << "  killed " << count << "x " << moment << "\n";
}

// A win stores the level's progress half a second before its panel pays the
// level reward. Killed on any frame of that window (and just after it), the
// game has either paid the reward or stored it as owed, and the next launch
// pays what is owed, once.
TEST_F(CrashSafetyTest, AWinKilledBeforeItsPanelLosesNoReward) {
  WriteOldSave();
  int lost = 0, owedAtKill = 0, paidAtKill = 0;
  // Levels 4 and 9 are bonus levels (no fixed reward): the offsets that land
  // on them check that nothing is owed.
  for (int k : {0, 1, 3, 8, 15, 22, 28, 29, 30, 34, 31}) {
    SCOPED_TRACE("killed " + std::to_string(k) + " frames after the win was stored");
    long long coinsBefore = 0, entriesBefore = 0;
    int doneBefore = 0;
    {
      auto opened = engine::SqlitePrefsStore::Open(PrefsPath());
      ASSERT_TRUE(opened.store) << opened.error;
      PlayerPrefs::UseStore(std::move(opened.store));
      coinsBefore = PlayerPrefs::GetInt("coinsIndex", 0);
      entriesBefore = std::atoll(PlayerPrefs::GetString("CoinLedgerEntries", "0").c_str());
      doneBefore = PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
      PlayerPrefs::UseStore(nullptr);
    }
    KillPlan never;
    never.kind = KillPlan::AtFrame;
    never.frame = 1 << 30;
    Launch run = Play("", unsigned(k), never, k);
    ASSERT_TRUE(run.killed) << "the game never won a level";

    auto opened = engine::SqlitePrefsStore::Open(PrefsPath());
    ASSERT_TRUE(opened.store) << opened.error;
    PlayerPrefs::UseStore(std::move(opened.store));
    ASSERT_EQ(PlayerPrefs::GetInt("LevelCompleteFailNo", 0), doneBefore + 1) << "the win was stored";
    EXPECT_TRUE(CoinLedger::Check().balanced) << CoinLedger::Check().detail;
    bool paid = false;
    for (const auto& e : CoinLedger::Recent())
      if (e.number > entriesBefore && e.cause == "levelReward") paid = true;
    const int owed = PlayerPrefs::GetInt("LevelRewardOwed", 0);
    EXPECT_FALSE(paid && owed > 0) << "the reward is both paid and owed";
    if (LevelManager::CanShowBonusLevel(doneBefore + 1)) {
      // A bonus level has no fixed reward: nothing is owed or paid.
      EXPECT_FALSE(paid || owed > 0);
      PlayerPrefs::UseStore(nullptr);
      continue;
    }
    if (!paid && owed <= 0) {
      ++lost;
      ADD_FAILURE() << "the reward was lost: balance " << PlayerPrefs::GetInt("coinsIndex", 0) << ", ledger "
                    << PlayerPrefs::GetString("CoinLedgerRecent", "");
    }
    paidAtKill += paid;
    owedAtKill += owed > 0;
    const long long coinsAtKill = PlayerPrefs::GetInt("coinsIndex", 0);
    PlayerPrefs::UseStore(nullptr);
    if (owed <= 0) continue;

    // The next launch pays what is owed as it starts the game scene.
    KillPlan atReward;
    atReward.kind = KillPlan::AfterReward;
    Launch next = Play("", unsigned(k) + 100, atReward);
    ASSERT_TRUE(next.killed) << "the next launch paid no reward";
    auto reopened = engine::SqlitePrefsStore::Open(PrefsPath());
    ASSERT_TRUE(reopened.store) << reopened.error;
    PlayerPrefs::UseStore(std::move(reopened.store));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelRewardOwed", -1), 0) << "paid once and cleared";
    auto recent = CoinLedger::Recent();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back().cause, "levelReward");
    EXPECT_EQ(recent.back().change, owed);
    EXPECT_EQ(recent.back().balance, coinsAtKill + owed);
    EXPECT_GE(coinsAtKill, coinsBefore);
    PlayerPrefs::UseStore(nullptr);
  }
  EXPECT_EQ(lost, 0) << "rewards lost to a kill";
  EXPECT_GT(owedAtKill, 0) << "no kill landed before the panel";
  EXPECT_GT(paidAtKill, 0) << "no kill landed after the panel";
  std::cout << "  window kills: " << owedAtKill << " owed, " << paidAtKill << " paid, " << lost << " lost\n";
}

}  // namespace
