#include "app/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

namespace app {
namespace {

// Threads serving connections; a held or slow answer keeps one busy.
constexpr std::size_t kServingThreads = 8;

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

// The socket of the connection a request came on: the one whose own port is
// the server's and whose peer's is the client's. The library does not hand
// it over, and hanging up or holding an answer needs it. -1 when not found.
int ConnectionSocket(const httplib::Request& request) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
      continue;
    if (PortOf(local) == request.local_port && PortOf(peer) == request.remote_port) return fd;
  }
  return -1;
}

// Ends the connection at once: the client reads the end of the stream and
// nothing more. The library closes the socket itself afterwards.
void HangUp(const httplib::Request& request) {
  int fd = ConnectionSocket(request);
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

ReceivedRequest Received(const httplib::Request& r) {
  ReceivedRequest out;
  out.method = r.method;
  out.target = r.target;
  for (const auto& [name, value] : r.headers) out.headers.emplace_back(name, value);
  out.body = r.body;
  return out;
}

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "::1"; }

}  // namespace

struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread listener;
};

CannedResponse CannedResponse::Ok(std::string body) {
  CannedResponse r;
  r.body = std::move(body);
  return r;
}

CannedResponse CannedResponse::Status(int status, std::string reason, std::string body) {
  CannedResponse r;
  r.status = status;
  r.reason = std::move(reason);
  r.body = std::move(body);
  return r;
}

CannedResponse CannedResponse::Redirect(int status, std::string location) {
  CannedResponse r = Status(status, status == 301 ? "Moved Permanently" : "Found");
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

CannedResponse CannedResponse::Never() {
  CannedResponse r;
  r.mode = Mode::NeverAnswer;
  return r;
}

CannedResponse CannedResponse::Silent() {
  CannedResponse r;
  r.mode = Mode::Close;
  return r;
}

CannedResponse CannedResponse::Trickle(std::string body, std::size_t chunk,
                                       std::chrono::milliseconds pause) {
  CannedResponse r = Ok(std::move(body));
  r.mode = Mode::Trickle;
  r.trickleChunk = chunk;
  r.tricklePause = pause;
  return r;
}

std::string ReceivedRequest::Header(const std::string& name) const {
  std::string want = Lower(name);
  for (auto& [n, v] : headers)
    if (Lower(n) == want) return v;
  return {};
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : options_(std::move(options)), impl_(new Impl) {
  handler_ = [](const ReceivedRequest&) { return CannedResponse{}; };
  if (!IsLoopback(options_.host)) return;
  auto& server = impl_->server;
  if (!options_.certificateFile.empty() && !options_.keyFile.empty()) {
    server = std::make_unique<httplib::SSLServer>(options_.certificateFile.c_str(),
                                                  options_.keyFile.c_str());
  } else {
    server = std::make_unique<httplib::Server>();
  }
  if (!server->is_valid()) return;
  server->new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
  // One request per connection: a stopping server never waits on an idle one.
  server->set_keep_alive_max_count(1);
  server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    {
      std::lock_guard lock(mutex_);
      if (!hangUpOnArrival_) return httplib::Server::HandlerResponse::Unhandled;
    }
    HangUp(req);
    return httplib::Server::HandlerResponse::Handled;
  });
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
  server->Get(".*", serve);
  server->Post(".*", serve);
  server->Put(".*", serve);
  server->Patch(".*", serve);
  server->Delete(".*", serve);
  server->Options(".*", serve);

  int port = options_.port == 0 ? server->bind_to_any_port(options_.host)
                                : (server->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port <= 0) return;
  impl_->listener = std::thread([s = server.get()] { s->listen_after_bind(); });
  // Stopping a server that has not yet started listening would not stop it.
  for (int i = 0; i < 5000 && !server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  port_ = static_cast<std::uint16_t>(port);
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (impl_->server) impl_->server->stop();
  if (impl_->listener.joinable()) impl_->listener.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  bool secure = !options_.certificateFile.empty();
  std::string host = options_.host == "::1" ? "[::1]" : options_.host;
  return (secure ? "https://" : "http://") + host + ":" + std::to_string(port_) + path;
}

void LoopbackServer::Respond(CannedResponse response) {
  SetHandler([response](const ReceivedRequest&) { return response; });
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void LoopbackServer::HangUpOnArrival(bool on) {
  std::lock_guard lock(mutex_);
  hangUpOnArrival_ = on;
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
}

bool LoopbackServer::Stopping(std::chrono::milliseconds pause) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, pause, [&] { return stopping_; });
}

std::uint16_t LoopbackServer::ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  // Bound but never listening, then closed: connections to it are refused.
  ::close(fd);
  return port;
}

void LoopbackServer::Serve(const httplib::Request& req, httplib::Response& res) {
  ReceivedRequest request = Received(req);
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    ++count_;
    if (options_.keepRequests) requests_.push_back(request);
    handler = handler_;
  }
  changed_.notify_all();
  CannedResponse r = handler(request);

  using Mode = CannedResponse::Mode;
  if (r.mode == Mode::Close) {
    HangUp(req);
    return;
  }
  if (r.mode == Mode::NeverAnswer) {
    // Held until the client gives up or the server stops, then closed unanswered.
    int connection = ConnectionSocket(req);
    while (connection >= 0 && !Stopping(std::chrono::milliseconds(0))) {
      pollfd p{connection, POLLIN | POLLRDHUP, 0};
      if (::poll(&p, 1, 50) != 0) break;
    }
    if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
    return;
  }
  if (r.delay.count() > 0 && Stopping(r.delay)) return;

  std::string type = "application/octet-stream";
  res.status = r.status;
  res.reason = r.reason;
  for (const auto& [name, value] : r.headers) {
    if (Lower(name) == "content-type") {
      type = value;
    } else {
      res.set_header(name, value);
    }
  }
  if (r.mode == Mode::Answer) {
    res.set_content(r.body, type);
    return;
  }
  std::size_t chunk = std::max<std::size_t>(1, r.trickleChunk);
  res.set_content_provider(
      r.body.size(), type,
      [this, body = r.body, chunk, pause = r.tricklePause](std::size_t offset, std::size_t length,
                                                           httplib::DataSink& sink) {
        if (Stopping(pause)) return false;
        return sink.write(body.data() + offset, std::min(chunk, length));
      });
}

}  // namespace app
