/*
 * Checks HTTPS requests end to end against a small TLS server that runs inside the test process.
 * TestCertificate makes a key and a self-signed certificate and writes the certificate to a file;
 * SetExtraTrustFile makes the client accept it. LoopbackTlsServer takes connections on one thread
 * and serves them on others, and its mode decides whether it answers or hangs up. The tests cover
 * trust and name checks, a connection lost during an upload, and parallel requests while the trust
 * is replaced.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Deflate.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"
#include "platform/engine/web/TlsContext.h"
#include "support/LoopbackHttpServer.h"

namespace {

using engine::web::HttpFailure;
using engine::web::HttpRequest;
using engine::web::PerformBlocking;
using engine::web::SetExtraTrustFile;

// A self-signed certificate for the DNS name "localhost" only (no IP entry),
// with its key, and the certificate as a PEM file to trust.
struct TestCertificate {
  // Both pointers are owned and freed by the destructor, so the struct is handed around by
  // reference.
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::filesystem::path pem;

  TestCertificate() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // The stored number counts from zero: 2 means X.509 version 3, the version that allows
    // extensions such as the alternative name below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from one hour ago until one day ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is given as both issuer and subject, again because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost");
    X509_add_ext(cert, san, -1);
    // X509_add_ext stores a copy, so the original still has to be freed here.
    X509_EXTENSION_free(san);
    // Must stay after all other changes: the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    pem = std::filesystem::temp_directory_path() /
          ("tramline-test-cert-" + std::to_string(::getpid()) + ".pem");
    FILE* f = std::fopen(pem.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
  ~TestCertificate() {
    std::filesystem::remove(pem);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

// A TLS server on 127.0.0.1 answering every request with `kBody`; each
// connection is served on its own thread. In CloseAtOnce mode it closes every
// connection as soon as it is accepted, before any TLS.
class LoopbackTlsServer {
 public:
  // CloseAfterHandshake completes the TLS handshake, then closes without reading the request.
  enum class Mode { Answer, CloseAtOnce, CloseAfterHandshake };
  static constexpr const char* kBody = "secure tram";

  LoopbackTlsServer(const TestCertificate& c, Mode mode = Mode::Answer) : mode_(mode) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, c.cert);
    SSL_CTX_use_PrivateKey(ctx_, c.key);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then writes it back into this
    // struct.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 64);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, since Accept uses the socket and the context set up above.
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~LoopbackTlsServer() {
    stop_ = true;
    // The acceptor is joined first because it is the thread that adds to connections_; after that
    // the list no longer changes and can be walked. The context is freed only when no connection
    // uses it.
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listen_);
    SSL_CTX_free(ctx_);
  }
  int port() const { return port_; }
  int served() const { return served_; }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // Waiting at most 20 ms at a time lets the loop notice stop_ even when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (mode_ == Mode::CloseAtOnce) {
        ::close(fd);
        continue;
      }
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  void Serve(int fd) {
    // A client that goes silent ends the read after 5 seconds; without a limit the destructor
    // could wait for this thread forever.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    // A client that rejects the certificate breaks off the handshake, so it gets no answer and is
    // not counted in served_.
    if (SSL_accept(ssl) == 1 && mode_ == Mode::Answer) {
      std::string in;
      char buf[4096];
      int n;
      // Reads up to the blank line that ends the head; a request body is not waited for.
      while (in.find("\r\n\r\n") == std::string::npos && (n = SSL_read(ssl, buf, sizeof buf)) > 0)
        in.append(buf, static_cast<std::size_t>(n));
      std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(std::strlen(kBody)) +
                           "\r\nConnection: close\r\n\r\n" + kBody;
      if (SSL_write(ssl, answer.data(), static_cast<int>(answer.size())) > 0) ++served_;
      SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves the socket with the caller, so it is closed separately.
    SSL_free(ssl);
    ::close(fd);
  }

  Mode mode_;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  // Atomic because several connection threads may add to it while the test reads it.
  std::atomic<int> served_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEcho(false); }
  // The extra trust is a setting outside the fixture, so it has to be cleared or it would carry
  // over into the next test. The certificate file still exists at this point, as members are
  // destroyed after TearDown.
  void TearDown() override { SetExtraTrustFile(""); }
  static HttpRequest Get(const std::string& url) {
    HttpRequest req;
    req.url = url;
    req.timeoutSeconds = 10;
    return req;
  }
  TestCertificate cert;
};

TEST_F(HttpsTest, ServerIsTrustedOnlyThroughTheHookAndOnlyForItsName) {
  LoopbackTlsServer server(cert);
  std::string byName = "https://localhost:" + std::to_string(server.port()) + "/secure";

  auto untrusted = PerformBlocking(Get(byName));
  EXPECT_EQ(untrusted.failure, HttpFailure::Connection);
  EXPECT_EQ(untrusted.error, "Unable to complete SSL connection");

  ASSERT_TRUE(SetExtraTrustFile(cert.pem.string()));
  auto trusted = PerformBlocking(Get(byName));
  EXPECT_TRUE(trusted.ok()) << trusted.error;
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.body, LoopbackTlsServer::kBody);

  // The same trusted certificate, reached by an address it does not name.
  auto byAddress =
      PerformBlocking(Get("https://127.0.0.1:" + std::to_string(server.port()) + "/secure"));
  EXPECT_EQ(byAddress.failure, HttpFailure::Connection);
  EXPECT_EQ(byAddress.error, "Unable to complete SSL connection");
  // Only the trusted request by name was answered; the other two ended in the handshake.
  EXPECT_EQ(server.served(), 1);

  // A file that cannot be loaded returns false and also drops the earlier trust: the request that
  // worked before now fails.
  EXPECT_FALSE(SetExtraTrustFile("/nonexistent/trust.pem"));
  auto again = PerformBlocking(Get(byName));
  EXPECT_EQ(again.error, "Unable to complete SSL connection");
}

// A server that hangs up while a large body is still going out: the write
// fails and the request reports the lost connection; the game is not killed
// by SIGPIPE.
TEST_F(HttpsTest, PeerClosingDuringALargeUploadIsALostConnection) {
  // Without trust the secure case would stop at the certificate and never get to the upload.
  ASSERT_TRUE(SetExtraTrustFile(cert.pem.string()));
  LoopbackTlsServer plain(cert, LoopbackTlsServer::Mode::CloseAtOnce);
  LoopbackTlsServer secure(cert, LoopbackTlsServer::Mode::CloseAfterHandshake);
  for (std::string url : {"http://127.0.0.1:" + std::to_string(plain.port()) + "/up",
                          "https://localhost:" + std::to_string(secure.port()) + "/up"}) {
    SCOPED_TRACE(url);
    HttpRequest req = Get(url);
    req.method = "POST";
    // 16 MiB, meant to be more than the socket buffers take in at once, so that data is still
    // being written when the peer closes.
    req.body = std::string(16u << 20, 'u');
    auto res = PerformBlocking(req);
    EXPECT_EQ(res.failure, HttpFailure::Connection);
    EXPECT_EQ(res.error, "Connection lost before the answer was complete");
  }
}

// Run under ThreadSanitizer by the threaded test pass: requests on several
// threads at once, plain and TLS, while the trust is being replaced.
TEST_F(HttpsTest, ConcurrentRequestsFromSeveralThreads) {
  // Set before any thread starts, so that no request runs without trust.
  ASSERT_TRUE(SetExtraTrustFile(cert.pem.string()));
  LoopbackTlsServer secure(cert);
  tltest::LoopbackHttpServer plain;
  ASSERT_TRUE(plain.ok());
  std::string packed(2000, 'p');
  auto gz = tltest::CannedResponse::Ok(tltest::Pack(packed));
  gz.headers = {{"Content-Encoding", "gzip"}};
  plain.Respond(gz);

  std::atomic<int> good{0};
  std::atomic<bool> running{true};
  std::thread trustChanger([&] {
    while (running) {
      // Loads the same file each time, so the trust is replaced but its content stays the same and
      // the requests must keep succeeding.
      SetExtraTrustFile(cert.pem.string());
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // The thread number is captured by value because the loop changes it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 4; ++i) {
        // Each thread alternates between the two servers, which makes 12 TLS and 12 plain
        // requests.
        bool tls = (t + i) % 2 == 0;
        auto res = PerformBlocking(
            Get(tls ? "https://localhost:" + std::to_string(secure.port()) + "/c"
                    : plain.Url("/c")));
        if (res.ok() && res.body == (tls ? std::string(LoopbackTlsServer::kBody) : packed)) ++good;
      }
    });
  }
  // The requests finish before the trust changer is told to stop, so replacement goes on during
  // all of them.
  for (auto& th : threads) th.join();
  running = false;
  trustChanger.join();
  // 6 threads with 4 requests each.
  EXPECT_EQ(good, 24);
}

}  // namespace
