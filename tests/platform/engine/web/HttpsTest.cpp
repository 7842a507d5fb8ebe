#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Deflate.h"
#include "platform/desktop/http/TrustStore.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestCertificate.h"

namespace {

using engine::web::HttpFailure;
using engine::web::HttpRequest;
using engine::web::PerformBlocking;
using platform::desktop::SetExtraTrustFile;
using tltest::CannedResponse;
using tltest::LoopbackHttpServer;
using tltest::TestCertificate;

constexpr const char* kBody = "secure tram";

LoopbackHttpServer::Options Tls(const TestCertificate& c) {
  LoopbackHttpServer::Options o;
  o.certificateFile = c.certificate().string();
  o.keyFile = c.key().string();
  return o;
}

std::string LocalhostUrl(const LoopbackHttpServer& s, const std::string& path = "/secure") {
  return "https://localhost:" + std::to_string(s.port()) + path;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// A proxy for https: takes "CONNECT host:port", notes the target, and joins
// the client to 127.0.0.1 at that port, whatever the host.
class TunnelProxy {
 public:
  TunnelProxy() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~TunnelProxy() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : tunnels_) t.join();
    ::close(listen_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) tunnels_.emplace_back([this, fd] { Tunnel(fd); });
    }
  }
  void Tunnel(int client) {
    std::string head;
    char buf[16384];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
      pollfd p{client, POLLIN, 0};
      if (stop_ || ::poll(&p, 1, 5000) <= 0) break;
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    int server = -1;
    if (head.rfind("CONNECT ", 0) == 0) {
      std::string target = head.substr(8, head.find(' ', 8) - 8);
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
      }
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(target.substr(target.rfind(':') + 1))));
      server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
        ::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
        Pump(client, server, buf, sizeof buf);
      }
    }
    if (server >= 0) ::close(server);
    ::close(client);
  }
  void Pump(int a, int b, char* buf, std::size_t size) {
    while (!stop_) {
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(p, 2, 20) < 0) return;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::recv(p[i].fd, buf, size, 0);
        if (n <= 0 || ::send(p[1 - i].fd, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n)
          return;
      }
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> tunnels_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    ASSERT_TRUE(cert.ok());
  }
  void TearDown() override { SetExtraTrustFile(""); }
  static HttpRequest Get(const std::string& url) {
    HttpRequest req;
    req.url = url;
    req.timeoutSeconds = 10;
    return req;
  }
  TestCertificate cert{"localhost"};
};

// What the client trusts, the name the server's certificate carries and the
// name the client asks for: only a trusted certificate for the very name
// asked is taken, and a refusal says why.
TEST_F(HttpsTest, OnlyATrustedCertificateForTheNameAskedIsTaken) {
  TestCertificate elsewhere("elsewhere.test");
  ASSERT_TRUE(elsewhere.ok());
  struct Case {
    const char* what;
    const TestCertificate* served;
    const TestCertificate* trusted;
    std::string host;
    std::string cause;  // empty: the answer comes
  };
  const Case cases[] = {
      {"trusted, asked by its name", &cert, &cert, "localhost", ""},
      {"not trusted", &cert, nullptr, "localhost", "self-signed certificate"},
      {"trusted, for another name", &elsewhere, &elsewhere, "localhost",
       "target host name 'localhost'"},
      {"trusted, asked by address", &cert, &cert, "127.0.0.1", "target host name '127.0.0.1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SetExtraTrustFile(c.trusted ? c.trusted->certificate().string() : ""));
    LoopbackHttpServer server(Tls(*c.served));
    ASSERT_TRUE(server.ok());
    server.Respond(CannedResponse::Ok(kBody));
    auto res = PerformBlocking(Get("https://" + c.host + ":" + std::to_string(server.port()) + "/s"));
    if (c.cause.empty()) {
      EXPECT_TRUE(res.ok()) << res.error;
      EXPECT_EQ(res.body, kBody);
      EXPECT_EQ(server.requestCount(), 1u);
      continue;
    }
    EXPECT_EQ(res.failure, HttpFailure::Connection);
    EXPECT_EQ(res.error.rfind("Unable to complete SSL connection (", 0), 0u) << res.error;
    EXPECT_NE(res.error.find(c.cause), std::string::npos) << res.error;
    EXPECT_EQ(server.requestCount(), 0u);
  }

  // A trust file that cannot be read leaves the system's trust alone.
  LoopbackHttpServer server(Tls(cert));
  EXPECT_FALSE(SetExtraTrustFile("/nonexistent/trust.pem"));
  auto res = PerformBlocking(Get(LocalhostUrl(server)));
  EXPECT_EQ(res.failure, HttpFailure::Connection) << res.error;
}

// The link name OpenSSL looks an issuer up by in a hashed folder.
std::string HashedName(const std::filesystem::path& pem) {
  FILE* f = std::fopen(pem.c_str(), "r");
  X509* x = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
  if (f) std::fclose(f);
  char name[16] = "";
  if (x) std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(x));
  X509_free(x);
  return name;
}

// The authorities a machine names through SSL_CERT_FILE (a bundle) and
// SSL_CERT_DIR (a folder) are trusted; a folder without the hashed links a
// lookup by issuer needs trusts nothing, and the bundle still does.
TEST_F(HttpsTest, TheAuthoritiesTheEnvironmentNamesAreTrusted) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("tramline-authorities-" + std::to_string(::getpid()));
  const auto unhashed = root / "unhashed";
  const auto hashed = root / "hashed";
  for (const auto& dir : {unhashed, hashed}) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(cert.certificate(), dir / "authority.pem",
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::string link = HashedName(cert.certificate());
  ASSERT_FALSE(link.empty());
  std::filesystem::create_symlink("authority.pem", hashed / link);

  LoopbackHttpServer server(Tls(cert));
  ASSERT_TRUE(server.ok());
  server.Respond(CannedResponse::Ok(kBody));
  struct Case {
    const char* what;
    std::optional<std::string> file, dir;
    bool trusted;
  };
  const Case cases[] = {
      {"an unhashed folder", std::nullopt, unhashed.string(), false},
      {"an unhashed folder and a bundle", cert.certificate().string(), unhashed.string(), true},
      {"a hashed folder", std::nullopt, hashed.string(), true},
      {"neither", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv file("SSL_CERT_FILE", c.file);
    ScopedEnv dir("SSL_CERT_DIR", c.dir);
    auto res = PerformBlocking(Get(LocalhostUrl(server)));
    if (c.trusted) {
      EXPECT_TRUE(res.ok()) << res.error;
      EXPECT_EQ(res.body, kBody);
    } else {
      EXPECT_EQ(res.failure, HttpFailure::Connection) << res.error;
    }
  }
  std::filesystem::remove_all(root);
}

TEST_F(HttpsTest, HttpsGoesThroughTheProxyTheEnvironmentNamesUnlessExempted) {
  ASSERT_TRUE(SetExtraTrustFile(cert.certificate().string()));
  LoopbackHttpServer server(Tls(cert));
  ASSERT_TRUE(server.ok());
  server.Respond(CannedResponse::Ok(kBody));
  TunnelProxy proxy;
  const std::string target = "localhost:" + std::to_string(server.port());
  ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
  ScopedEnv proxyVar("https_proxy", proxy.Url());
  {
    ScopedEnv noProxy("no_proxy", std::nullopt);
    auto res = PerformBlocking(Get(LocalhostUrl(server)));
    EXPECT_TRUE(res.ok()) << res.error;
    EXPECT_EQ(res.body, kBody);
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>{target});
  }
  {
    ScopedEnv noProxy("no_proxy", "example.invalid, localhost");
    auto res = PerformBlocking(Get(LocalhostUrl(server)));
    EXPECT_TRUE(res.ok()) << res.error;
    EXPECT_EQ(proxy.Targets().size(), 1u) << "an exempted host went through the proxy";
  }
  EXPECT_EQ(server.requestCount(), 2u);
}

// A server that hangs up while a large body is still going out: the write
// fails and the request reports the lost connection.
TEST_F(HttpsTest, PeerClosingDuringALargeUploadIsALostConnection) {
  ASSERT_TRUE(SetExtraTrustFile(cert.certificate().string()));
  LoopbackHttpServer plain;
  LoopbackHttpServer secure(Tls(cert));
  for (auto* s : {&plain, &secure}) {
    ASSERT_TRUE(s->ok());
    s->HangUpOnArrival(true);
  }
  for (std::string url : {plain.Url("/up"), LocalhostUrl(secure, "/up")}) {
    SCOPED_TRACE(url);
    HttpRequest req = Get(url);
    req.method = "POST";
    req.body = std::string(16u << 20, 'u');
    auto res = PerformBlocking(req);
    EXPECT_EQ(res.failure, HttpFailure::Connection);
    EXPECT_EQ(res.error, "Connection lost before the answer was complete");
  }
}

// Run under ThreadSanitizer by the threaded test pass: requests on several
// threads at once, plain and TLS, while the trust is being replaced.
TEST_F(HttpsTest, ConcurrentRequestsFromSeveralThreads) {
  ASSERT_TRUE(SetExtraTrustFile(cert.certificate().string()));
  LoopbackHttpServer secure(Tls(cert));
  LoopbackHttpServer plain;
  ASSERT_TRUE(secure.ok());
  ASSERT_TRUE(plain.ok());
  secure.Respond(CannedResponse::Ok(kBody));
  std::string packed(2000, 'p');
  auto gz = CannedResponse::Ok(tltest::Pack(packed));
  gz.headers = {{"Content-Encoding", "gzip"}};
  plain.Respond(gz);

  std::atomic<int> good{0};
  std::atomic<bool> running{true};
  std::thread trustChanger([&] {
    while (running) {
      SetExtraTrustFile(cert.certificate().string());
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 4; ++i) {
        bool tls = (t + i) % 2 == 0;
        auto res = PerformBlocking(Get(tls ? LocalhostUrl(secure, "/c") : plain.Url("/c")));
        if (res.ok() && res.body == (tls ? std::string(kBody) : packed)) ++good;
      }
    });
  }
  for (auto& th : threads) th.join();
  running = false;
  trustChanger.join();
  EXPECT_EQ(good, 24);
}

}  // namespace
