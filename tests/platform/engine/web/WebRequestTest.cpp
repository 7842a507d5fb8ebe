#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/World.h"
#include "platform/engine/web/WebRequest.h"
#include "support/LoopbackHttpServer.h"
#include "support/Polling.h"

namespace {

using engine::WebRequest;
using Result = engine::WebRequest::Result;
using tltest::CannedResponse;
using tltest::LoopbackHttpServer;
using namespace std::chrono_literals;

// Polls as the main thread would once a frame.
template <class T>
bool PollUntilDone(const T& r) {
  // 5000 tries 2 ms apart give a transfer about 10 s to end, so one that hangs fails the test
  // instead of blocking it. The empty step means no world frame runs between polls.
  return tltest::PollUntil([&] { return r.isDone(); }, {.tries = 5000, .pause = 2ms, .step = {}});
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(server.ok());
  }
  // The server answers only once the test lets it, so the test can see the
  // request in flight.
  void HoldAnswers(CannedResponse r) {
    server.SetHandler([this, r](const tltest::ReceivedRequest&) {
      // The deadline lets the handler go even when a test fails before it sets release.
      auto end = std::chrono::steady_clock::now() + 10s;
      while (!release && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
      return r;
    });
  }
  // Atomic because the handler polls it while the test body runs. It is declared before server and
  // so destroyed after it, which matters because the handler reads it through the captured this.
  std::atomic<bool> release{false};
  LoopbackHttpServer server;
};

TEST_F(WebRequestTest, SendReturnsAtOnceAndPublishesTheAnswerLater) {
  HoldAnswers(CannedResponse::Ok("pong"));
  auto req = WebRequest::Get(server.Url("/ping"));
  auto op = req.SendWebRequest();

  // The answer is held until release is set, so these checks do not race with a fast transfer.
  EXPECT_FALSE(req.isDone());
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(req.result(), Result::InProgress);
  EXPECT_EQ(req.downloadHandler().text(), "");
  // Once the server has the request, a second look shows that delivery alone does not count as
  // done.
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  EXPECT_FALSE(req.isDone());

  release = true;
  ASSERT_TRUE(PollUntilDone(req));
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(req.result(), Result::Success);
  EXPECT_EQ(req.responseCode(), 200);
  EXPECT_EQ(req.error(), "");
  EXPECT_EQ(req.downloadHandler().text(), "pong");
}

TEST_F(WebRequestTest, RoutineWaitEndsWhenTheTransferEnds) {
  HoldAnswers(CannedResponse::Ok());
  auto req = WebRequest::Get(server.Url());
  // The operation converts to the WaitUntil that a routine would wait on. Calling its predicate by
  // hand tests the condition without a world or a routine.
  engine::WaitUntil wait = req.SendWebRequest();
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  EXPECT_FALSE(wait.predicate());
  release = true;
  ASSERT_TRUE(PollUntilDone(req));
  EXPECT_TRUE(wait.predicate());
}

std::size_t ThreadsOfThisProcess() {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Requests in flight share the one transfer thread: twenty held answers do
// not add twenty threads.
TEST_F(WebRequestTest, RequestsInFlightShareOneTransferThread) {
  server.Respond(CannedResponse::Never());
  {
    auto first = WebRequest::Get(server.Url("/first"));
    first.SendWebRequest();  // the transfer thread is up from here on
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
  }
  const std::size_t before = ThreadsOfThisProcess();
  std::vector<WebRequest> held;
  for (int i = 0; i < 20; ++i) {
    held.push_back(WebRequest::Get(server.Url("/held")));
    held.back().SendWebRequest();
  }
  // The server serves eight at a time; the others wait in its queue.
  ASSERT_TRUE(server.WaitForRequests(9, 5s));
  EXPECT_LE(ThreadsOfThisProcess(), before + 1);
  for (auto& r : held) EXPECT_FALSE(r.isDone());
}

struct ProbeRoutineHost : engine::Component {
  std::string text;
  WebRequest::Result result = WebRequest::Result::InProgress;
  bool finished = false;

  // The url is taken by value so that the coroutine frame owns it; a reference to the caller's
  // temporary would dangle after the first suspension. finished is set last, so once it is true
  // the result and text are filled in.
  engine::Routine Probe(std::string url) {
    auto req = WebRequest::Get(std::move(url));
    co_await req.SendWebRequest();
    result = req.result();
    text = req.downloadHandler().text();
    finished = true;
  }
};

TEST_F(WebRequestTest, RoutineResumesOnAFrameAfterTheAnswer) {
  HoldAnswers(CannedResponse::Ok("from routine"));
  engine::World world;
  auto* host = engine::GameObject::Create("Probe")->AddComponent<ProbeRoutineHost>();
  host->StartCoroutine(host->Probe(server.Url("/r")));
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  // Frames alone must not resume the routine while the answer is still held.
  world.RunFrames(3);
  EXPECT_FALSE(host->finished);

  release = true;
  // Unlike PollUntilDone, this poll steps the world between tries, which gives the routine frames
  // to resume on.
  ASSERT_TRUE(tltest::PollUntil([&] { return host->finished; }, {.tries = 5000, .pause = 2ms, .step = [&] { world.Step(); }}));
  EXPECT_EQ(host->result, Result::Success);
  EXPECT_EQ(host->text, "from routine");
}

TEST_F(WebRequestTest, PostSendsBodyContentTypeAndHeaders) {
  server.Respond(CannedResponse::Ok());
  auto req = WebRequest::Post(server.Url("/batch"), "a=1&b=2", "application/x-www-form-urlencoded");
  req.SetRequestHeader("X-Session", "42");
  req.SetRequestHeader("x-session", "43");  // same header, set again
  req.SendWebRequest();
  ASSERT_TRUE(PollUntilDone(req));
  EXPECT_EQ(req.result(), Result::Success);

  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].body, "a=1&b=2");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // The two names differ only in case, so 43 shows that the later value replaced the earlier one.
  EXPECT_EQ(got[0].Header("X-Session"), "43");
}

// One row of the outcome table. With closedPort set the request goes to a port where nothing
// listens, and the row's response is not used.
struct ResultCase {
  const char* name;
  CannedResponse response;
  bool closedPort;
  double timeout;
  Result result;
  std::string error;
  long code;
};

// gtest finds this overload by argument-dependent lookup and prints the row's name instead of its
// raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class WebRequestResultTest : public WebRequestTest,
                             public ::testing::WithParamInterface<ResultCase> {};

TEST_P(WebRequestResultTest, MapsOutcome) {
  const auto& c = GetParam();
  server.Respond(c.response);
  std::string url =
      c.closedPort ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/"
                   : server.Url("/probe");
  auto req = WebRequest::Get(url);
  req.timeout = c.timeout;
  req.SendWebRequest();
  ASSERT_TRUE(PollUntilDone(req));
  EXPECT_EQ(req.result(), c.result) << engine::ToString(req.result());
  EXPECT_EQ(req.error(), c.error);
  EXPECT_EQ(req.responseCode(), c.code);
}

// An HTTP error status keeps its code and puts the status line in error, while a request that got
// no answer reports code 0. The slow body is 64 bytes in pieces 20 ms apart, roughly 160 ms in
// all, so its timeout of 5 s does not cut it off. The lambda makes each row's name part of the
// test name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestResultTest,
    ::testing::Values(ResultCase{"NotFound", CannedResponse::Status(404, "Not Found"), false, 5,
                                 Result::ProtocolError, "HTTP/1.1 404 Not Found", 404},
                      ResultCase{"Refused", CannedResponse::Ok(), true, 5, Result::ConnectionError,
                                 "Cannot connect to destination host", 0},
                      ResultCase{"Timeout", CannedResponse::Never(), false, 0.3,
                                 Result::ConnectionError, "Request timeout", 0},
                      ResultCase{"SlowBodyInTime",
                                 CannedResponse::Trickle(std::string(64, 's'), 8, 20ms), false, 5,
                                 Result::Success, "", 200}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WebRequestTest, NonWebSchemeIsRefusedWithoutSending) {
  engine::LogCapture log;
  auto req = WebRequest::Get("file:///etc/passwd");
  req.SendWebRequest();
  // There is no polling here: the refusal is already published when SendWebRequest returns.
  EXPECT_TRUE(req.isDone());
  EXPECT_EQ(req.result(), Result::ConnectionError);
  EXPECT_EQ(req.error(), "Unsupported protocol");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "only http and https"));
}

TEST_F(WebRequestTest, SecondSendDoesNotSendAgain) {
  server.Respond(CannedResponse::Ok());
  engine::LogCapture log;
  auto req = WebRequest::Get(server.Url());
  req.SendWebRequest();
  req.SendWebRequest();
  req.SetRequestHeader("X-Late", "1");
  ASSERT_TRUE(PollUntilDone(req));
  // Passing means waiting out the whole 200 ms, the time a wrongly repeated request has to show
  // up.
  EXPECT_FALSE(server.WaitForRequests(2, 200ms));
  EXPECT_EQ(server.Requests().at(0).Header("X-Late"), "");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "already sent"));
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
  server.Respond(CannedResponse::Never());
  auto req = WebRequest::Get(server.Url());
  auto op = req.SendWebRequest();
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  req.Abort();
  // Checked without polling, because Abort itself publishes the outcome.
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(req.result(), Result::ConnectionError);
  EXPECT_EQ(req.error(), "Request aborted");
}

TEST_F(WebRequestTest, DestroyingARequestInFlightIsSafe) {
  server.Respond(CannedResponse::Never());
  // Declared outside the block so that it outlives the request it will wait on.
  engine::WaitUntil wait{nullptr};
  {
    auto req = std::make_unique<WebRequest>(WebRequest::Get(server.Url()));
    wait = req->SendWebRequest();
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
  }
  // A routine still waiting on the destroyed request is released.
  EXPECT_TRUE(wait.predicate());

  // Replacing a probe in flight with the next one, as the connectivity loop does.
  auto probe = WebRequest::Get(server.Url("/first"));
  auto first = probe.SendWebRequest();
  // The count covers the whole test: the request destroyed above was the first, so /first is the
  // second.
  ASSERT_TRUE(server.WaitForRequests(2, 5s));
  // Changed only after /first has arrived, so that request keeps the answer that never comes and
  // is still in flight when it is replaced.
  server.Respond(CannedResponse::Ok("second"));
  probe = WebRequest::Get(server.Url("/second"));
  EXPECT_TRUE(first.isDone());
  probe.SendWebRequest();
  ASSERT_TRUE(PollUntilDone(probe));
  EXPECT_EQ(probe.downloadHandler().text(), "second");
}

}  // namespace
