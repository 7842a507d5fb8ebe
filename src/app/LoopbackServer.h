#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace app {

// One request as the server read it.
struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Value of the first header with this name (case-insensitive), or "".
  std::string Header(const std::string& name) const;
};

// How the server answers one request.
struct CannedResponse {
  enum class Mode {
    Answer,       // status line, headers and body, after `delay`
    NeverAnswer,  // read the request, then hold the connection silently
    Trickle,      // headers at once, then the body in chunks with pauses
    Close,        // read the request, then close without a word
  };
  Mode mode = Mode::Answer;
  int status = 200;
  std::string reason = "OK";
  std::string body;
  // A Content-Type here sets the body's type (application/octet-stream otherwise).
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};
  std::size_t trickleChunk = 8;
  std::chrono::milliseconds tricklePause{20};

  static CannedResponse Ok(std::string body = {});
  static CannedResponse Status(int status, std::string reason, std::string body = {});
  static CannedResponse Redirect(int status, std::string location);
  static CannedResponse Never();
  static CannedResponse Silent();  // closes without answering
  static CannedResponse Trickle(std::string body, std::size_t chunk,
                                std::chrono::milliseconds pause);
};

// The game's one local web server: HTTP, or HTTPS with a given certificate,
// on a loopback address only, answering from a handler. The soak plays
// against it and the tests talk to it. Connections carry one request each
// and are served by a small fixed pool of threads, so a held answer holds
// one of them.
class LoopbackServer {
 public:
  using Handler = std::function<CannedResponse(const ReceivedRequest&)>;

  struct Options {
    std::string host = "127.0.0.1";  // or "::1"; no other address is served
    std::uint16_t port = 0;          // 0: a free port
    // Both set: HTTPS with this certificate and key (PEM files).
    std::string certificateFile;
    std::string keyFile;
    // False: requests are counted but not kept (a long soak run).
    bool keepRequests = true;
  };

  // Starts listening at once; ok() tells whether that worked.
  LoopbackServer();
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path ("https://", "[::1]" as set up).
  std::string Url(const std::string& path = "/") const;

  // Safe from any thread; holds for the requests read from then on.
  void Respond(CannedResponse response);
  void SetHandler(Handler handler);
  // Closes every connection as soon as a request's head has arrived, before
  // its body is read (a server going away mid-upload).
  void HangUpOnArrival(bool on);

  std::vector<ReceivedRequest> Requests() const;
  std::size_t requestCount() const;
  // Waits (up to `limit`) until at least `count` requests have been read.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

  // A loopback port with nothing listening on it: connecting is refused.
  static std::uint16_t ClosedPort();

 private:
  struct Impl;
  void Serve(const httplib::Request& request, httplib::Response& response);
  // Waits up to `pause`; true when the server is stopping.
  bool Stopping(std::chrono::milliseconds pause) const;

  Options options_;
  std::uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Handler handler_;
  bool hangUpOnArrival_ = false;
  bool stopping_ = false;
  std::size_t count_ = 0;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace app
