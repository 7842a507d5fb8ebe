/*
 * Answers HTTP requests on the loopback address from one background thread, which polls a wake
 * pipe, the listening socket and the open connections. A connection gathers bytes until its
 * request is whole, gets an answer picked by path and by the route's current behaviour, and is
 * closed once that is sent. Other threads change the behaviours under a mutex, while the request
 * counts are atomics. The destructor ends the loop through the pipe and closes the descriptors
 * only after the thread has been joined.
 */
#include "app/LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// A request larger than this is not one of ours: the connection is dropped.
constexpr size_t kMaxRequestBytes = 4u << 20;
// Connections held open at once; more are closed as they come.
constexpr size_t kMaxConnections = 64;

// One client from accept to close. While `read` is false, bytes gather in `in`; after that `out`
// is sent from offset `sent`, once `due` has passed. A default `due` is the clock's epoch, so an
// answer without a delay need not wait.
struct Connection {
  int fd = -1;
  std::string in;
  std::string out;
  size_t sent = 0;
  bool read = false;  // the whole request is in
  Clock::time_point due{};  // a slow answer goes out then
};

void NonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Whether `in` holds a whole request; its path goes to `target`.
bool WholeRequest(const std::string& in, std::string& target) {
  const size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const size_t sp1 = in.find(' ');
  const size_t sp2 = sp1 == std::string::npos ? sp1 : in.find(' ', sp1 + 1);
  target = sp2 == std::string::npos ? "" : in.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t length = 0;
  // Header names are case-insensitive, so the search runs on a lower-case copy.
  std::string head = in.substr(0, end);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Starting the match at the line break finds only a header's beginning. The pattern is 17
  // characters long, so `at` lands on the value; without the header the length stays 0.
  if (size_t at = head.find("\r\ncontent-length:"); at != std::string::npos) {
    at += 17;
    while (at < head.size() && head[at] == ' ') ++at;
    // Capping at each digit keeps a long number from overflowing. A capped length is never
    // satisfied, because Serve drops the connection once it holds more than the same limit.
    while (at < head.size() && std::isdigit(static_cast<unsigned char>(head[at])))
      length = std::min(kMaxRequestBytes, length * 10 + size_t(head[at++] - '0'));
  }
  // The blank line takes 4 bytes: with `end` at 100 and a length of 20, the request is whole from
  // 124 bytes on.
  return in.size() >= end + 4 + length;
}

// Only a 200 has a body, of 11 bytes; other answers say Content-Length: 0. Connection: close
// matches Serve, which takes one request per connection.
std::string Response(int status, const char* reason) {
  const std::string body = status == 200 ? "{\"ok\":true}" : "";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

}  // namespace

const char* ToString(LocalServer::Behaviour behaviour) {
  switch (behaviour) {
    case LocalServer::Behaviour::Answer: return "answer";
    case LocalServer::Behaviour::ServerError: return "server error";
    case LocalServer::Behaviour::HangUp: return "hang up";
    case LocalServer::Behaviour::Slow: return "slow";
  }
  return "answer";
}

LocalServer::LocalServer() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int pipeFds[2];
  // The pipe comes last in the chain, so a failure at any step leaves only the socket to close,
  // and `listenFd_` stays -1.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  // Serve accepts until accept4 fails; on a blocking socket that last call would stall every
  // connection.
  NonBlocking(fd);
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  // Started last, since Serve reads the descriptors without a lock.
  thread_ = std::thread([this] { Serve(); });
}

// The byte makes the pipe readable, which wakes poll at once. Closing before the join would take
// descriptors away from a loop still using them.
LocalServer::~LocalServer() {
  if (listenFd_ < 0) return;
  char c = 'q';
  (void)!::write(wakeWrite_, &c, 1);
  thread_.join();
  ::close(listenFd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

std::string LocalServer::Url(Route route) const {
  return "http://127.0.0.1:" + std::to_string(port_) + (route == Route::Probe ? "/probe" : "/collect");
}

void LocalServer::Set(Route route, Behaviour behaviour, int slowMs) {
  std::lock_guard lock(mutex_);
  behaviour_[size_t(route)] = behaviour;
  slowMs_[size_t(route)] = std::max(0, slowMs);
}

LocalServer::Behaviour LocalServer::behaviour(Route route) const {
  std::lock_guard lock(mutex_);
  return behaviour_[size_t(route)];
}

void LocalServer::Serve() {
  std::vector<Connection> connections;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({wakeRead_, POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    const auto now = Clock::now();
    int timeoutMs = 1000;
    for (auto& c : connections) {
      short events = 0;
      // A delayed answer asks for no events and shortens the timeout instead. Rounding up matters:
      // 250.3 ms left becomes 251, so poll does not wake just before the answer is due.
      if (!c.read) events = POLLIN;
      else if (c.due > now) timeoutMs = std::min<int>(timeoutMs, int(std::chrono::ceil<std::chrono::milliseconds>(c.due - now).count()));
      else events = POLLOUT;
      // Every connection gets an entry, so connection i is always at `fds[i + 2]`.
      fds.push_back({c.fd, events, 0});
    }
    // A poll interrupted by a signal is simply tried again.
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) continue;
    if (fds[0].revents) break;
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      const short revents = fds[i + 2].revents;
      bool done = revents & (POLLERR | POLLNVAL);
      if (!done && !c.read && (revents & (POLLIN | POLLHUP))) {
        char buffer[16384];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          done = true;
        } else {
          c.in.append(buffer, size_t(n));
          std::string target;
          if (c.in.size() > kMaxRequestBytes) {
            done = true;
          } else if (WholeRequest(c.in, target)) {
            c.read = true;
            c.in.clear();
            c.in.shrink_to_fit();
            const bool probe = target.rfind("/probe", 0) == 0;
            const bool collector = target.rfind("/collect", 0) == 0;
            if (!probe && !collector) {
              c.out = Response(404, "Not Found");
            } else {
              const Route route = probe ? Route::Probe : Route::Collector;
              ++requests_[size_t(route)];
              Behaviour b;
              int slowMs;
              {
                // Both values are copied under one lock, so a delay is never paired with the
                // behaviour of another Set call.
                std::lock_guard lock(mutex_);
                b = behaviour_[size_t(route)];
                slowMs = slowMs_[size_t(route)];
              }
              if (b == Behaviour::HangUp) done = true;
              else if (b == Behaviour::ServerError) c.out = Response(503, "Service Unavailable");
              else c.out = Response(200, "OK");
              if (b == Behaviour::Slow) c.due = Clock::now() + std::chrono::milliseconds(slowMs);
            }
          }
        }
      } else if (!done && c.read && (revents & POLLOUT)) {
        // A send may take only part of the answer; `sent` keeps the place for the next round.
        // MSG_NOSIGNAL turns a vanished client into an error here instead of a SIGPIPE that could
        // end the process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) done = true;
        else if ((c.sent += size_t(n)) >= c.out.size()) done = true;
      } else if (!done && (revents & POLLHUP)) {
        done = true;
      }
      if (done) {
        ::close(c.fd);
        c.fd = -1;
      }
    }
    // Closed connections are removed, and new ones added, only after the loop, because both would
    // break the pairing with `fds`.
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
    if (fds[1].revents & POLLIN) {
      for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (connections.size() >= kMaxConnections) {
          ::close(fd);
          continue;
        }
        connections.push_back({fd, {}, {}, 0, false, {}});
      }
    }
  }
  for (auto& c : connections) ::close(c.fd);
}

}  // namespace app
