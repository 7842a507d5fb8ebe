#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Deflate.h"
#include "platform/desktop/http/HostAddresses.h"
#include "platform/desktop/http/TransferThread.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/Polling.h"

namespace {

using engine::web::HttpFailure;
using engine::web::HttpRequest;
using engine::web::PerformBlocking;
using tltest::CannedResponse;
using tltest::LoopbackHttpServer;
using Mode = CannedResponse::Mode;

// GoogleTest builds a new fixture for each test, so the server starts with no recorded requests
// and the exact counts below hold.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no request goes to a server
    // that did not start.
    ASSERT_TRUE(server.ok());
  }
  LoopbackHttpServer server;
};

TEST_F(HttpTest, GetReturnsBodyAndSendsHeaders) {
  server.Respond(CannedResponse::Ok("hello tram"));
  HttpRequest req;
  req.url = server.Url("/probe?x=1");
  req.headers = {{"X-Line", "7"}};
  auto res = PerformBlocking(req);

  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "hello tram");
  EXPECT_EQ(res.error, "");
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].target, "/probe?x=1");
  EXPECT_EQ(got[0].Header("X-Line"), "7");
  EXPECT_EQ(got[0].Header("Host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(got[0].Header("User-Agent").rfind("Tramline/", 0), 0u);
}

TEST_F(HttpTest, PackedAnswerIsUnpackedAndTheLimitCountsUnpackedBytes) {
  std::string text(3000, 'g');
  auto packed = CannedResponse::Ok(tltest::Pack(text));
  // Assigns the whole list, replacing whatever headers the canned answer held before.
  packed.headers = {{"Content-Encoding", "gzip"}};
  server.Respond(packed);
  HttpRequest req;
  req.url = server.Url();
  auto res = PerformBlocking(req);
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, text);
  EXPECT_EQ(server.Requests().at(0).Header("Accept-Encoding"), "gzip, deflate");

  // One byte less than the 3000 unpacked bytes. A limit counted on the packed bytes would let this
  // answer through.
  req.maxResponseBytes = 2999;  // the packed body is far smaller than this
  res = PerformBlocking(req);
  EXPECT_EQ(res.failure, HttpFailure::DataProcessing);
  EXPECT_EQ(res.error, "Response larger than 2999 bytes");
  // The part unpacked before the limit was hit must not reach the caller.
  EXPECT_TRUE(res.body.empty());
}

TEST_F(HttpTest, SeeOtherAfterPostFetchesTheNewAddressWithoutTheBody) {
  server.SetHandler([](const tltest::ReceivedRequest& r) {
    // The location is relative: resolved against /submit, "done?id=9" becomes /done?id=9, the
    // target checked below.
    if (r.target == "/submit") return CannedResponse::Redirect(303, "done?id=9");
    return CannedResponse::Ok("thanks");
  });
  HttpRequest req;
  req.method = "POST";
  req.url = server.Url("/submit");
  req.body = "score=12";
  req.headers = {{"Content-Type", "text/plain"}};
  auto res = PerformBlocking(req);
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, "thanks");
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 2u);
  // A 303 turns the POST into a GET, and the body and its length must go with it.
  EXPECT_EQ(got[1].method, "GET");
  EXPECT_EQ(got[1].target, "/done?id=9");
  EXPECT_EQ(got[1].body, "");
  // Empty means that the header was not sent.
  EXPECT_EQ(got[1].Header("Content-Length"), "");
}

TEST_F(HttpTest, AbortEndsAWaitForAnAnswer) {
  server.Respond(CannedResponse::Never());
  HttpRequest req;
  req.url = server.Url();
  // Far longer than the test should take, so it is the abort that ends the wait; a timeout would
  // be reported as another kind of failure.
  req.timeoutSeconds = 30;
  // Turns true once the server has recorded the request, which places the abort in the wait for
  // the answer and not before sending.
  req.shouldAbort = [this] { return !server.Requests().empty(); };
  auto res = PerformBlocking(req);
  EXPECT_EQ(res.failure, HttpFailure::Other);
  EXPECT_EQ(res.error, "Request aborted");
}

TEST_F(HttpTest, PostDeliversBodyAndContentType) {
  std::string payload = R"({"event":"level_1_start"})";
  payload += std::string(3000, 'x');  // a few kilobytes, as an analytics batch is
  // No answer is set here, so the test relies on the server's own default being a success.
  HttpRequest req;
  req.method = "POST";
  req.url = server.Url("/collect");
  req.body = payload;
  req.headers = {{"Content-Type", "application/json"}};
  auto res = PerformBlocking(req);

  EXPECT_TRUE(res.ok()) << res.error;
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].body, payload);
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
}

TEST_F(HttpTest, SlowBodyWithinTimeoutArrivesWhole) {
  std::string body(240, 'b');
  // 240 bytes in pieces of 16 make 15 pieces; at 20 ms each they take about 0.3 seconds, well
  // inside the 10-second timeout.
  server.Respond(CannedResponse::Trickle(body, 16, std::chrono::milliseconds(20)));
  HttpRequest req;
  req.url = server.Url();
  req.timeoutSeconds = 10;
  auto res = PerformBlocking(req);
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, body);
}

struct FailureCase {
  const char* name;
  CannedResponse response;
  std::string path;  // appended to the server's URL unless url is set
  std::string url;   // absolute URL; "closed" means a port nobody listens on
  // In seconds. The rows that must time out use 0.3 to keep the run short; the others use 5 and
  // should fail for their own reason first.
  double timeout;
  HttpFailure failure;
  std::string error;
  // Nonzero only for the HttpStatus rows. RedirectLoop expects 0 although the server did answer
  // with 302.
  long status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// HttpTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HttpFailureTest : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, ReportsKindAndText) {
  const auto& c = GetParam();
  // Set for all rows, including those whose address never leads to this server. In RedirectLoop
  // the same 302 answers each request to /loop, so only the redirect limit ends it.
  server.Respond(c.response);
  HttpRequest req;
  req.timeoutSeconds = c.timeout;
  // A literal row cannot hold this address, because the closed port is picked at run time.
  if (c.url == "closed")
    req.url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
  else
    req.url = c.url.empty() ? server.Url(c.path) : c.url;
  // Created just before the request, so that the warning searched for below comes from it.
  engine::LogCapture log;
  auto res = PerformBlocking(req);

  EXPECT_FALSE(res.ok());
  EXPECT_EQ(res.failure, c.failure) << res.error;
  EXPECT_EQ(res.error, c.error);
  EXPECT_EQ(res.status, c.status);
  if (c.failure == HttpFailure::Refused) {
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "only http and https"));
    // A refused first address is never sent; a refused redirect was.
    if (!c.url.empty()) {
      // RedirectToFile is the one refused row without a url of its own; its first request did
      // reach the server.
      EXPECT_TRUE(server.Requests().empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", CannedResponse::Status(404, "Not Found", "nope"), "/x", "", 5,
                    HttpFailure::HttpStatus, "HTTP/1.1 404 Not Found", 404},
        FailureCase{"ServerError", CannedResponse::Status(503, "Service Unavailable"), "/", "", 5,
                    HttpFailure::HttpStatus, "HTTP/1.1 503 Service Unavailable", 503},
        FailureCase{"ConnectionRefused", CannedResponse::Ok(), "", "closed", 5,
                    HttpFailure::Connection, "Cannot connect to destination host", 0},
        FailureCase{"NeverAnswers", CannedResponse::Never(), "/", "", 0.3, HttpFailure::Timeout,
                    "Request timeout", 0},
        FailureCase{
            "BodyTooSlowForTimeout",
            CannedResponse::Trickle(std::string(100, 'z'), 1, std::chrono::milliseconds(50)), "/",
            "", 0.3, HttpFailure::Timeout, "Request timeout", 0},
        FailureCase{"ClosedWithoutAnswer", CannedResponse::Silent(), "/", "", 5,
                    HttpFailure::Connection, "Connection lost before the answer was complete", 0},
        FailureCase{"RedirectLoop", CannedResponse::Redirect(302, "/loop"), "/loop", "", 5,
                    HttpFailure::Other, "Redirect limit exceeded", 0},
        FailureCase{"RedirectToFile", CannedResponse::Redirect(302, "file:///etc/passwd"), "/", "",
                    5, HttpFailure::Refused, "Unsupported protocol", 0},
        FailureCase{"FtpScheme", CannedResponse::Ok(), "", "ftp://127.0.0.1/file", 5,
                    HttpFailure::Refused, "Unsupported protocol", 0},
        FailureCase{"FileScheme", CannedResponse::Ok(), "", "file:///etc/passwd", 5,
                    HttpFailure::Refused, "Unsupported protocol", 0},
        FailureCase{"NoScheme", CannedResponse::Ok(), "", "127.0.0.1/probe", 5,
                    HttpFailure::Refused, "Malformed URL", 0},
        FailureCase{"CredentialsInTheAddress", CannedResponse::Ok(), "",
                    "http://user:pw@127.0.0.1/probe", 5, HttpFailure::Refused, "Malformed URL", 0},
        FailureCase{"SpaceInTheAddress", CannedResponse::Ok(), "", "http://127.0.0.1/a b", 5,
                    HttpFailure::Refused, "Malformed URL", 0},
        FailureCase{"UnknownName", CannedResponse::Ok(), "", "http://no-such-host.invalid/", 5,
                    HttpFailure::NameResolution, "Cannot resolve destination host", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(HttpTest, RedirectWithinServerIsFollowed) {
  server.SetHandler([](const tltest::ReceivedRequest& r) {
    if (r.target == "/old") return CannedResponse::Redirect(301, "/new");
    return CannedResponse::Ok("moved here");
  });
  HttpRequest req;
  req.url = server.Url("/old");
  auto res = PerformBlocking(req);
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, "moved here");
  // One request for the old address and one for the new.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// A child forked after requests were made (a crash reporter, a helper) has
// none of its parent's threads: its requests still get answered.
TEST_F(HttpTest, AForkedChildsRequestsAreAnswered) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot follow threads started after a fork";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
  GTEST_SKIP() << "ThreadSanitizer cannot follow threads started after a fork";
#endif
#endif
  server.Respond(CannedResponse::Ok("hi"));
  HttpRequest req;
  req.url = server.Url("/child");
  req.timeoutSeconds = 10;
  ASSERT_TRUE(PerformBlocking(req).ok());
  // The answer reaches the caller before the transfer thread has let go of
  // the request. This build's sanitizer allocator is not fork-safe: a lock a
  // parent's thread holds while it frees would stay locked in the child, so
  // the fork waits until that thread is back asleep.
  ASSERT_TRUE(tltest::PollUntil([] { return platform::desktop::TransferThread::Instance().Idle(); }));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);  // a request that is never carried would hang the child
    auto res = PerformBlocking(req);
    ::_exit(res.ok() && res.body == "hi" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(server.requestCount(), 2u);
}

// Authorization and Cookie headers go to the server they were meant for and
// to no other, however a redirect leads on.
TEST_F(HttpTest, CredentialsStayWithTheServerTheyWereMeantFor) {
  LoopbackHttpServer other;
  ASSERT_TRUE(other.ok());
  other.Respond(CannedResponse::Ok("there"));
  const std::string elsewhere = other.Url("/there");
  server.SetHandler([elsewhere](const tltest::ReceivedRequest& r) {
    if (r.target == "/same") return CannedResponse::Redirect(302, "/here");
    if (r.target == "/away") return CannedResponse::Redirect(302, elsewhere);
    return CannedResponse::Ok("here");
  });
  HttpRequest req;
  req.headers = {{"Authorization", "Bearer k1"}, {"Cookie", "s=1"}, {"X-Line", "7"}};
  for (const char* path : {"/same", "/away"}) {
    req.url = server.Url(path);
    auto res = PerformBlocking(req);
    EXPECT_TRUE(res.ok()) << res.error;
  }
  auto here = server.Requests();
  ASSERT_EQ(here.size(), 3u);
  EXPECT_EQ(here[1].target, "/here");
  EXPECT_EQ(here[1].Header("Authorization"), "Bearer k1");
  EXPECT_EQ(here[1].Header("Cookie"), "s=1");
  auto there = other.Requests();
  ASSERT_EQ(there.size(), 1u);
  EXPECT_EQ(there[0].Header("X-Line"), "7");
  EXPECT_EQ(there[0].Header("Authorization"), "");
  EXPECT_EQ(there[0].Header("Cookie"), "");
}

// A request that asks not to follow gets the redirect itself as its answer.
TEST_F(HttpTest, ARedirectNotToBeFollowedIsTheAnswer) {
  server.SetHandler([](const tltest::ReceivedRequest& r) {
    if (r.target == "/old") return CannedResponse::Redirect(302, "/new");
    return CannedResponse::Ok("moved here");
  });
  HttpRequest req;
  req.method = "POST";
  req.body = "[1]";
  req.url = server.Url("/old");
  req.followRedirects = false;
  auto res = PerformBlocking(req);
  EXPECT_FALSE(res.ok());
  EXPECT_EQ(res.failure, HttpFailure::HttpStatus);
  EXPECT_EQ(res.status, 302);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "POST");
}

TEST_F(HttpTest, OversizedAnswerIsRefusedNotStored) {
  server.Respond(CannedResponse::Ok(std::string(5000, 'q')));
  HttpRequest req;
  req.url = server.Url();
  // The answer has 5000 bytes; the result must be a failure with no body, not the first 1000
  // bytes.
  req.maxResponseBytes = 1000;
  auto res = PerformBlocking(req);
  EXPECT_EQ(res.failure, HttpFailure::DataProcessing);
  EXPECT_TRUE(res.body.empty());
}

TEST_F(HttpTest, HeaderWithLineBreakIsDroppedNotInjected) {
  server.Respond(CannedResponse::Ok());
  HttpRequest req;
  req.url = server.Url();
  // Written out as it is, the second value would end its own line and start another header,
  // X-Injected.
  req.headers = {{"X-Ok", "1"}, {"X-Bad", "a\r\nX-Injected: yes"}};
  engine::LogCapture log;
  auto res = PerformBlocking(req);
  // The bad header does not fail the request; it goes out without it.
  EXPECT_TRUE(res.ok()) << res.error;
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Header("X-Ok"), "1");
  EXPECT_EQ(got[0].Header("X-Injected"), "");
  // The whole header is dropped, not just the part after the line break.
  EXPECT_EQ(got[0].Header("X-Bad"), "");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "header dropped"));
}

// A listening socket on [::1] whose queue of connections is full: the
// kernel drops every further connection attempt, so a client connecting
// there waits as it would for a dead address.
class HangingIpv6Port {
 public:
  HangingIpv6Port() {
    listen_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 a = Address(0);
    socklen_t length = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 0) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      problem_ = std::string("cannot listen on [::1]: ") + std::strerror(errno);
      return;
    }
    port_ = ntohs(a.sin6_port);
    // Fill the queue until an attempt is left waiting.
    for (int i = 0; i < 16; ++i) {
      int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      fillers_.push_back(fd);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) continue;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 500) == 0) {
        hanging_ = true;
        return;
      }
    }
  }
  ~HangingIpv6Port() {
    for (int fd : fillers_) ::close(fd);
    if (listen_ >= 0) ::close(listen_);
  }
  bool hanging() const { return hanging_; }
  std::uint16_t port() const { return port_; }
  const std::string& problem() const { return problem_; }

  static sockaddr_in6 Address(std::uint16_t port) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(port);
    return a;
  }

 private:
  int listen_ = -1;
  std::uint16_t port_ = 0;
  bool hanging_ = false;
  std::string problem_ = "every connection attempt was taken";
  std::vector<int> fillers_;
};

// A name whose addresses are [::1], then 127.0.0.1. When [::1] hangs, the
// request is answered over 127.0.0.1 long before its time-out (a name with a
// dead first address must not look like no network).
TEST(HttpHappyEyeballs, ANameWhoseIpv6AddressHangsIsAnsweredOverIpv4) {
  engine::Debug::SetEcho(false);
  constexpr const char* kName = "dual-stack.test";
  auto url = [&](std::uint16_t port) {
    return "http://" + std::string(kName) + ":" + std::to_string(port) + "/probe";
  };
  LoopbackHttpServer::Options six;
  six.host = "::1";
  LoopbackHttpServer::Options four;

  // With both addresses answering, [::1] answers: it is tried first.
  // The IPv6 side is given a free port; the same port on 127.0.0.1 may be
  // held by another test running beside this one, so a few ports are tried.
  constexpr int kTries = 20;
  {
    std::unique_ptr<LoopbackHttpServer> first, second;
    for (int i = 0; i < kTries && !second; ++i) {
      first = std::make_unique<LoopbackHttpServer>(six);
      if (!first->ok()) GTEST_SKIP() << "no IPv6 loopback on this machine";
      four.port = first->port();
      auto candidate = std::make_unique<LoopbackHttpServer>(four);
      if (candidate->ok()) second = std::move(candidate);
    }
    ASSERT_TRUE(second) << "no port was free on both [::1] and 127.0.0.1 in " << kTries << " tries";
    first->Respond(CannedResponse::Ok("six"));
    second->Respond(CannedResponse::Ok("four"));
    platform::desktop::SetHostAddresses(kName, first->port(), {"::1", "127.0.0.1"});
    HttpRequest req;
    req.url = url(first->port());
    req.timeoutSeconds = 10;
    auto res = PerformBlocking(req);
    platform::desktop::SetHostAddresses(kName, first->port(), {});
    ASSERT_TRUE(res.ok()) << res.error;
    ASSERT_EQ(res.body, "six") << "IPv6 was not tried first, so what follows shows nothing";
  }

  std::unique_ptr<HangingIpv6Port> hanging;
  std::unique_ptr<LoopbackHttpServer> second;
  for (int i = 0; i < kTries && !second; ++i) {
    hanging = std::make_unique<HangingIpv6Port>();
    ASSERT_TRUE(hanging->hanging()) << hanging->problem();
    four.port = hanging->port();
    auto candidate = std::make_unique<LoopbackHttpServer>(four);
    if (candidate->ok()) second = std::move(candidate);
  }
  ASSERT_TRUE(second) << "no port was free on both [::1] and 127.0.0.1 in " << kTries << " tries";
  second->Respond(CannedResponse::Ok("four"));
  platform::desktop::SetHostAddresses(kName, hanging->port(), {"::1", "127.0.0.1"});
  HttpRequest req;
  req.url = url(hanging->port());
  req.timeoutSeconds = 10;
  const auto start = std::chrono::steady_clock::now();
  auto res = PerformBlocking(req);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  platform::desktop::SetHostAddresses(kName, hanging->port(), {});
  EXPECT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.body, "four");
  // Without a second try the answer would be "Request timeout" after 10 s;
  // the bound leaves room for a loaded machine.
  EXPECT_LT(seconds, 3.0);
  std::printf("answered over IPv4 after %.3f s\n", seconds);
}

}  // namespace
