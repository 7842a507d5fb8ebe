#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "SdkTestSupport.h"
#include "platform/analytics_sdk/Analytics.h"
#include "platform/analytics_sdk/RemoteConfig.h"

namespace {

using platform::analytics::Analytics;
using platform::analytics::Configure;
using platform::analytics::Outbox;
using platform::analytics::Service;
using sdktest::CollectedEvents;
using sdktest::OutboxRecords;
using sdktest::WaitUntil;
using sdktest::WriteText;
using tltest::CannedResponse;
using tltest::LoopbackHttpServer;

class UploadTest : public sdktest::SdkTest {
 protected:
  platform::analytics::ServiceConfig ConfigFor(const LoopbackHttpServer& server) const {
    auto c = Config();
    c.collectorUrl = server.Url("/collect");
    return c;
  }
  static bool Drained() { return Analytics::PendingEventCount() == 0; }
};

std::map<std::string, int> CountBy(const std::vector<nlohmann::json>& events, const char* field) {
  std::map<std::string, int> counts;
  for (auto& e : events) counts[e.contains(field) ? e[field].dump() : "?"]++;
  return counts;
}

TEST_F(UploadTest, EventsArePostedInBatchesAndLeaveTheOutboxOnceAcknowledged) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  auto c = ConfigFor(server);
  c.batchSize = 3;
  // Held offline while logging, so the batches are cut from a full outbox.
  std::atomic<bool> online{false};
  c.isNetworkReachable = [&] { return online.load(); };
  Configure(c);
  for (int i = 0; i < 7; ++i) Analytics::LogEvent("e" + std::to_string(i));
  online = true;
  ASSERT_TRUE(WaitUntil(Drained));

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/collect");
    EXPECT_NE(r.Header("Content-Type").find("application/json"), std::string::npos);
  }
  std::vector<std::string> names;
  for (auto& e : CollectedEvents(server)) names.push_back(e["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6"}));
  EXPECT_TRUE(OutboxRecords(data.path()).empty());
}

TEST_F(UploadTest, BatchIsNotSentAgainWhileItsUploadIsPending) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  int served = 0;
  int inFlight = 0, mostInFlight = 0;
  server.SetHandler([&](const tltest::ReceivedRequest&) {
    std::unique_lock lock(m);
    mostInFlight = std::max(mostInFlight, ++inFlight);
    if (served++ == 0) cv.wait(lock, [&] { return release; });
    --inFlight;
    return CannedResponse::Ok();
  });
  Configure(ConfigFor(server));

  Analytics::LogEvent("first");
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(20)));
  // More events while the first batch hangs: each one wakes the uploader,
  // and none may start a second upload beside the hanging one (the server
  // counts the requests it holds at once).
  for (int i = 0; i < 5; ++i) Analytics::LogEvent("later");
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(WaitUntil(Drained));
  {
    std::lock_guard lock(m);
    EXPECT_EQ(mostInFlight, 1);
  }

  auto events = CollectedEvents(server);
  EXPECT_EQ(events.size(), 6u);
  for (auto& [id, n] : CountBy(events, "id")) EXPECT_EQ(n, 1) << id;
  EXPECT_EQ(CountBy(events, "name")["\"first\""], 1);
}

// Records each back-off pause instead of sleeping it.
struct PauseLog {
  std::mutex m;
  std::vector<double> pauses;
  std::function<void(double)> Sleeper() {
    return [this](double s) {
      {
        std::lock_guard lock(m);
        pauses.push_back(s);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  }
  std::vector<double> Get() {
    std::lock_guard lock(m);
    return pauses;
  }
};

TEST_F(UploadTest, CollectorDownIsRetriedAfterPausesThatDoubleUpToTheCap) {
  PauseLog log;
  auto c = Config();
  c.collectorUrl = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/collect";
  c.initialBackoffSeconds = 0.5;
  c.maxBackoffSeconds = 4;
  c.backoffSleep = log.Sleeper();
  engine::LogCapture capture;
  Configure(c);
  Analytics::LogEvent("stuck");
  ASSERT_TRUE(WaitUntil([&] { return log.Get().size() >= 7; }));
  // Joins the uploader, so the counts below are final.
  platform::analytics::Shutdown();

  auto pauses = log.Get();
  // Every failed attempt is followed by a pause (the last one may have been
  // cut off by the shutdown): no retry loop.
  size_t failures = static_cast<size_t>(capture.Count("upload of 1 events failed"));
  EXPECT_GE(failures, pauses.size());
  EXPECT_LE(failures, pauses.size() + 1);
  pauses.resize(7);
  EXPECT_EQ(pauses, (std::vector<double>{0.5, 1, 2, 4, 4, 4, 4}));
  // Still waiting on disk for the collector to come back.
  EXPECT_EQ(OutboxRecords(data.path()).size(), 1u);
}

// A collector that redirects the upload has not taken the events: they stay
// in the outbox, whatever the address redirected to answers.
TEST_F(UploadTest, ARedirectedUploadIsNotDeliveredAndTheEventsStay) {
  LoopbackHttpServer elsewhere;
  ASSERT_TRUE(elsewhere.ok());
  elsewhere.Respond(CannedResponse::Ok());
  size_t waiting = 0;  // the outbox is shared by the cases
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Respond(CannedResponse::Redirect(status, elsewhere.Url("/other")));
    PauseLog pauses;
    auto c = ConfigFor(server);
    c.backoffSleep = pauses.Sleeper();
    Configure(c);
    for (int i = 0; i < 3; ++i) Analytics::LogEvent("e" + std::to_string(i));
    ASSERT_TRUE(WaitUntil([&] { return pauses.Get().size() >= 2; }));
    platform::analytics::Shutdown();
    waiting += 3;
    EXPECT_EQ(OutboxRecords(data.path()).size(), waiting) << "the events wait for the collector";
    for (auto& r : server.Requests()) EXPECT_EQ(r.method, "POST");
  }
  EXPECT_TRUE(elsewhere.Requests().empty()) << "the redirect is not followed";
}

// Quitting while the collector or the remote configuration never answers
// gives the requests up at once instead of waiting out their time-out; the
// events stay for the next launch.
TEST_F(UploadTest, QuittingDoesNotWaitForARequestThatNeverAnswers) {
  for (const char* which : {"collector", "remote config"}) {
    SCOPED_TRACE(which);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Respond(CannedResponse::Never());
    auto c = Config();
    c.requestTimeoutSeconds = 120;
    if (std::string(which) == "collector")
      c.collectorUrl = server.Url("/collect");
    else
      c.remoteConfigUrl = server.Url("/config");
    Configure(c);
    if (c.collectorUrl.empty())
      platform::analytics::RemoteConfig::DefaultInstance()->FetchAsync(0, nullptr);
    else
      Analytics::LogEvent("waiting");
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(20)));
    const auto start = std::chrono::steady_clock::now();
    platform::analytics::Shutdown();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Far below the request's own two minutes, with room for a loaded machine.
    EXPECT_LT(took, 20.0);
    if (!c.collectorUrl.empty()) {
      EXPECT_EQ(OutboxRecords(data.path()).size(), 1u);
    }
  }
}

TEST_F(UploadTest, BackoffStartsOverAfterASuccessfulUpload) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  std::atomic<int> n{0};
  // Answers: fail, fail, ok, then fail, fail, ok.
  server.SetHandler([&](const tltest::ReceivedRequest&) {
    int i = n++;
    return (i % 3 == 2) ? CannedResponse::Ok() : CannedResponse::Status(503, "Unavailable");
  });
  PauseLog log;
  auto c = ConfigFor(server);
  c.initialBackoffSeconds = 0.5;
  c.maxBackoffSeconds = 8;
  c.backoffSleep = log.Sleeper();
  Configure(c);
  Analytics::LogEvent("one");
  ASSERT_TRUE(WaitUntil(Drained));
  Analytics::LogEvent("two");
  ASSERT_TRUE(WaitUntil(Drained));

  EXPECT_EQ(log.Get(), (std::vector<double>{0.5, 1, 0.5, 1}));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  // A rejected batch is sent again whole; the next one starts after it.
  for (int i : {0, 1, 2}) EXPECT_NE(requests[i].body.find("\"one\""), std::string::npos);
  for (int i : {3, 4, 5}) EXPECT_EQ(requests[i].body.find("\"one\""), std::string::npos);
}

TEST_F(UploadTest, EventsLoggedOfflineSurviveARestartAndAreSentOnce) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  auto offline = ConfigFor(server);
  std::atomic<int> checks{0};
  offline.isNetworkReachable = [&checks] {
    ++checks;
    return false;
  };
  Configure(offline);
  for (int i = 0; i < 5; ++i) Analytics::LogEvent("offline_" + std::to_string(i));
  // The uploader has seen the events and found the network down.
  ASSERT_TRUE(WaitUntil([&] { return checks.load() > 0; }));
  EXPECT_EQ(Service::Current()->UploadAttempts(), 0);
  platform::analytics::Shutdown();

  Configure(ConfigFor(server));
  ASSERT_TRUE(WaitUntil(Drained));
  auto events = CollectedEvents(server);
  ASSERT_EQ(events.size(), 5u);
  for (auto& [id, count] : CountBy(events, "id")) EXPECT_EQ(count, 1) << id;
  EXPECT_EQ(events[0]["name"], "offline_0");
}

TEST_F(UploadTest, OutboxLeftByACrashSendsItsCompleteLinesButNotAcknowledgedOnes) {
  WriteText(data.path() / Outbox::kFileName,
            "{\"id\":\"acked\",\"name\":\"sent_before\"}\n"
            "{\"id\":\"a\",\"name\":\"kept_1\"}\n"
            "{\"id\":\"b\",\"name\":\"kept_2\"}\n"
            "{\"id\":\"c\",\"name\":\"cut_o");
  WriteText(data.path() / Outbox::kAckFileName, "[\"acked\"]");
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  engine::LogCapture log;
  Configure(ConfigFor(server));
  ASSERT_TRUE(WaitUntil(Drained));

  std::vector<std::string> names;
  for (auto& e : CollectedEvents(server)) names.push_back(e["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"kept_1", "kept_2"}));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "partial event"));
}

TEST_F(UploadTest, CollectorThatIsNotHttpIsRefusedAtStartAndEventsWait) {
  auto c = Config();
  c.collectorUrl = "file:///etc/passwd";
  engine::LogCapture log;
  Configure(c);
  Analytics::LogEvent("kept");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "not http or https"));
  EXPECT_EQ(Service::Current()->UploadAttempts(), 0);
  EXPECT_EQ(Analytics::PendingEventCount(), 1u);
}

// A child logs events as fast as it can and reports each sequence number on
// a pipe once LogEvent has returned; it is killed mid-flight. Every reported
// event must reach the collector exactly once.
TEST_F(UploadTest, EveryEventCommittedBeforeSigkillIsDeliveredExactlyOnce) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const auto folder = data.path();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    platform::analytics::ServiceConfig c;
    c.dataFolder = folder;
    Configure(c);
    for (std::int64_t i = 0;; ++i) {
      Analytics::LogEvent("crash_probe", {{"seq", i}});
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(fds[1]);
  std::vector<std::int64_t> reported;
  std::int64_t seq;
  while (reported.size() < 300 && ::read(fds[0], &seq, sizeof seq) == sizeof seq) reported.push_back(seq);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  while (::read(fds[0], &seq, sizeof seq) == sizeof seq) reported.push_back(seq);
  ::close(fds[0]);
  ASSERT_GE(reported.size(), 300u);

  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  auto c = ConfigFor(server);
  c.batchSize = 64;
  Configure(c);
  ASSERT_TRUE(WaitUntil(Drained));

  std::map<std::int64_t, int> received;
  for (auto& e : CollectedEvents(server)) received[e["params"]["seq"].get<std::int64_t>()]++;
  for (auto s : reported) EXPECT_EQ(received[s], 1) << "seq " << s;
  for (auto& [s, count] : received) EXPECT_EQ(count, 1) << "seq " << s;
}

}  // namespace
