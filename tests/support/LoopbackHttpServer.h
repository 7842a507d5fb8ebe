#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tltest {

// One request as the server read it off the socket.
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
    Answer,       // status line, headers and body at once
    NeverAnswer,  // read the request, then hold the connection silently
    Trickle,      // headers at once, then the body in chunks with pauses
    Close,        // read the request, then close without a word
  };
  Mode mode = Mode::Answer;
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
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

// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of
// code that talks to the network. Each connection carries one request and is
// served on its own thread. Loopback only, never any other address.
class LoopbackHttpServer {
 public:
  using Handler = std::function<CannedResponse(const ReceivedRequest&)>;

  // Starts listening at once; ok() tells whether that worked.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool ok() const { return listenFd_ >= 0; }
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path = "/") const;

  void Respond(CannedResponse response);
  void SetHandler(Handler handler);

  std::vector<ReceivedRequest> Requests() const;
  // Waits (up to `limit`) until at least `count` requests have been read.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

  // A loopback port with nothing listening on it: connecting is refused.
  static std::uint16_t ClosedPort();

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Handler handler_;
  std::vector<ReceivedRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tltest
