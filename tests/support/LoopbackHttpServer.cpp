/*
 * Serves canned HTTP answers on the loopback address. The constructor opens the listening socket
 * and starts one thread that accepts connections, and each connection gets a thread that reads one
 * request, records it, asks the handler for an answer and sends it. The handler, the recorded
 * requests and the list of connection threads are shared between threads and guarded by one mutex.
 * A pipe signals the stop: the threads poll it along with their sockets, and the destructor writes
 * one byte to wake them all.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tltest {
namespace {

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Also drops a trailing carriage return. A string of blanks only has no first character to keep
// and gives "".
std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return; without it SIGPIPE could end the whole test process.
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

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
  // Any status other than 301 gets the reason "Found".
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
  // An absent header and one with an empty value both give "".
  for (auto& [n, v] : headers)
    if (Lower(n) == want) return v;
  return {};
}

// Each early return leaves listenFd_ at -1, so ok() is false and no thread has started; the
// destructor still closes whatever pipe ends were opened.
LoopbackHttpServer::LoopbackHttpServer() {
  handler_ = [](const ReceivedRequest&) { return CannedResponse{}; };
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  sockaddr_in addr = Loopback(0);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Set before the thread starts, because AcceptLoop reads it without the lock.
  listenFd_ = fd;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  if (wakeWrite_ >= 0) {
    char c = 1;
    // Never read: the pipe stays readable, so every poller sees the stop.
    [[maybe_unused]] auto n = ::write(wakeWrite_, &c, 1);
  }
  // The acceptor goes first: once it has ended, no connection can be added to the list taken
  // below.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  // Joined without the lock, since a connection thread may still need it to record its request.
  // The descriptors are closed last, as these threads poll the pipe until they end.
  for (auto& t : connections) t.join();
  for (int fd : {listenFd_, wakeRead_, wakeWrite_})
    if (fd >= 0) ::close(fd);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Respond(CannedResponse response) {
  SetHandler([response](const ReceivedRequest&) { return response; });
}

void LoopbackHttpServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  // A request that has already copied the old handler is still answered by it.
  handler_ = std::move(handler);
}

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Counts all requests since the server started, so it returns at once if enough have already
  // come in.
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

std::uint16_t LoopbackHttpServer::ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  // Bound but never listening, then closed: connections to it are refused.
  ::close(fd);
  return port;
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop is checked before a new connection, so none is accepted once the byte is in the
    // pipe.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // A finished thread stays in the list until the destructor joins it. The descriptor belongs to
    // this thread, which closes it however Serve returns.
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void LoopbackHttpServer::Serve(int fd) {
  // Reads what is available, waiting at most `ms`; false on stop, close or error.
  std::string in;
  auto readSome = [&](int ms) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // A timeout counts as failure too: poll returns 0 when nothing arrived in time.
    if (::poll(fds, 2, ms) <= 0 || fds[1].revents) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in.append(buf, static_cast<std::size_t>(n));
    return true;
  };

  std::size_t headerEnd;
  while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
    // The 5 s apply to each wait and not to the whole request. A header block that has not ended
    // after 64 KiB is given up without an answer.
    if (in.size() > 65536 || !readSome(5000)) return;
  }

  ReceivedRequest req;
  std::size_t lineEnd = in.find("\r\n");
  std::string requestLine = in.substr(0, lineEnd);
  auto sp1 = requestLine.find(' ');
  auto sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return;
  req.method = requestLine.substr(0, sp1);
  // For "GET /a?b=1 HTTP/1.1" the blanks are at 3 and 10, so the target is the six characters from
  // 4 on.
  req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t pos = lineEnd + 2;
  while (pos < headerEnd) {
    std::size_t next = in.find("\r\n", pos);
    std::string line = in.substr(pos, next - pos);
    auto colon = line.find(':');
    if (colon != std::string::npos)
      req.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    pos = next + 2;
  }
  // A client that sends this header may hold back its body until the interim answer arrives, and
  // the read below would wait for it.
  if (Lower(req.Header("Expect")) == "100-continue" &&
      !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
    return;
  std::size_t length = 0;
  std::string cl = req.Header("Content-Length");
  if (!cl.empty()) length = std::strtoul(cl.c_str(), nullptr, 10);
  // The reads for the headers may already have brought in part of the body, so only the rest is
  // awaited. Without a Content-Length the body is taken as empty.
  while (in.size() - (headerEnd + 4) < length)
    if (!readSome(5000)) return;
  req.body = in.substr(headerEnd + 4, length);

  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Recorded before any answer is sent, so WaitForRequests also sees requests that are held open
    // or closed in silence.
    requests_.push_back(req);
    handler = handler_;
  }
  changed_.notify_all();
  // Runs on a copy and without the lock, so a slow handler does not block other connections and a
  // handler may itself call Requests or SetHandler.
  CannedResponse r = handler(req);

  using Mode = CannedResponse::Mode;
  if (r.mode == Mode::Close) return;
  if (r.mode == Mode::NeverAnswer) {
    // Hold until the client gives up or the server stops.
    while (readSome(-1)) {
    }
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
  head += "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
  for (auto& [n, v] : r.headers) head += n + ": " + v + "\r\n";
  head += "\r\n";
  if (r.mode == Mode::Answer) {
    SendAll(fd, head + r.body);
    return;
  }
  if (!SendAll(fd, head)) return;
  // At least 1, because a chunk of 0 would never move the offset forward.
  std::size_t chunk = std::max<std::size_t>(1, r.trickleChunk);
  for (std::size_t off = 0; off < r.body.size(); off += chunk) {
    pollfd stop{wakeRead_, POLLIN, 0};
    // Serves as the pause: 0 means that the time has passed, anything else ends the answer early,
    // as when the server stops. The pause precedes every chunk, so 20 bytes in chunks of 8 go out
    // as 8, 8 and 4 after three pauses.
    if (::poll(&stop, 1, static_cast<int>(r.tricklePause.count())) != 0) return;
    if (!SendAll(fd, r.body.substr(off, chunk))) return;
  }
}

}  // namespace tltest
