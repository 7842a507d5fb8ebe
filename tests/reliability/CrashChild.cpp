#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "CrashReport.h"
#include "app/AppOptions.h"
#include "app/Boot.h"
#include "app/PlaySession.h"
#include "economy/CoinLedger.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Clock.h"

// The game the kill test plays and kills: a headless run like
// `tramline --headless --script FILE --autoplay`, started by CrashSafetyTest
// as a process of its own (this test binary again, with the variables below
// set). It reports after every frame what the game has stored.
//   TRAMLINE_CRASH_CHILD      the data folder
//   TRAMLINE_CRASH_COLLECTOR  the analytics collector's address
//   TRAMLINE_CRASH_SCRIPT     an input script to play first (optional)
//   TRAMLINE_CRASH_SEED       the built-in player's seed
//   TRAMLINE_CRASH_HOLD_AFTER_WIN  stop this many frames after the first win
//                             was stored, say "holding" and wait to be killed,
//                             so the kill lands on that very frame
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void Say(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// The analytics service as the game configures it, sending to the test's
// collector, in small batches and without long pauses after a failure.
void SendAnalyticsTo(const std::string& collector) {
  auto current = platform::analytics::Service::Current();
  if (!current) return;
  platform::analytics::ServiceConfig c = current->config();
  current.reset();
  c.collectorUrl = collector;
  c.batchSize = 4;
  c.initialBackoffSeconds = 0.05;
  c.maxBackoffSeconds = 0.2;
  c.isNetworkReachable = nullptr;
  platform::analytics::Configure(c);
}

class Reporter {
 public:
  void AfterFrame(long long frame) {
    crash_report::Frame f;
    f.frame = frame;
    f.coins = engine::PlayerPrefs::GetInt("coinsIndex", 0);
    f.done = engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
    f.entries = std::atoll(engine::PlayerPrefs::GetString("CoinLedgerEntries", "0").c_str());
    if (f.entries != lastEntries_) {
      auto recent = CoinLedger::Recent();
      lastCause_ = recent.empty() ? "" : recent.back().cause;
      lastEntries_ = f.entries;
    }
    f.cause = lastCause_;
    // The pending records first: a frame line promises that everything
    // before it was reported.
    std::set<std::string> pending;
    if (auto service = platform::analytics::Service::Current())
      if (auto* box = service->outbox())
        for (const auto& e : box->Oldest(size_t(-1))) pending.insert(e.id);
    if (pending != pending_) {
      pending_ = pending;
      Say(crash_report::PendingLine(pending_));
    }
    Say(crash_report::FrameLine(f));
  }

 private:
  std::set<std::string> pending_;
  long long lastEntries_ = -1;
  std::string lastCause_;
};

TEST(CrashChild, DISABLED_PlaysAndReportsWhatIsStored) {
  const std::string dataDir = Env("TRAMLINE_CRASH_CHILD");
  if (dataDir.empty()) GTEST_SKIP() << "started by CrashSafetyTest only";
  engine::Debug::SetEcho(false);
  // Played as the shipped game: its analytics go out.
  engine::Application::SetDevelopmentBuild(false);
  app::AppOptions o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dataDir;
  o.autoplay = true;
  o.autoplayStrategy = app::AutoplayStrategy::Win;
  o.autoplayLevels = 3;
  o.seed = unsigned(std::atoi(Env("TRAMLINE_CRASH_SEED").c_str()));
  o.script = Env("TRAMLINE_CRASH_SCRIPT");

  auto clock = std::make_unique<engine::VirtualClock>();
  engine::VirtualClock* vclock = clock.get();
  engine::Screen::SetSize(o.width, o.height);
  auto world = app::Boot(o, std::move(clock));
  SendAnalyticsTo(Env("TRAMLINE_CRASH_COLLECTOR"));
  std::string errors;
  auto session = app::PlaySession::Create(o, errors);
  ASSERT_TRUE(session) << errors;
  Reporter reporter;
  const std::string hold = Env("TRAMLINE_CRASH_HOLD_AFTER_WIN");
  const int holdFrames = hold.empty() ? -1 : std::atoi(hold.c_str());
  const int doneAtStart = engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
  int holdAt = -1;
  const int limit = session->frameBudget();
  int frame = 0;
  while (frame < limit && !engine::Application::quitRequested() && !session->Finished()) {
    vclock->Advance(o.fixedStep);
    session->BeforeFrame();
    world->Step();
    session->AfterFrame();
    reporter.AfterFrame(++frame);
    if (holdFrames >= 0 && holdAt < 0 && engine::PlayerPrefs::GetInt("LevelCompleteFailNo", 0) > doneAtStart)
      holdAt = frame + holdFrames;
    if (frame == holdAt) {
      Say("holding\n");
      for (;;) ::pause();
    }
  }
  Say("finished\n");
  session.reset();
  app::Shutdown(world);
}

}  // namespace
