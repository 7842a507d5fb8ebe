/*
 * Opens a TCP connection, adds TLS for secure addresses and moves bytes over it under a deadline.
 * Open runs Connect and then, for a secure URL, Handshake; after that SendAll and Receive go
 * through ssl_ when it is set and use the plain socket otherwise. The socket never blocks:
 * handshake, sending and receiving try the call first, and only when it would block do they poll
 * through Deadline::WaitFor and try again. The TLS layer reaches the socket through a custom BIO
 * that points at the SocketState owned by socket_.
 */
#include "platform/engine/web/Connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/engine/web/Resolver.h"
#include "platform/engine/web/TlsContext.h"

namespace engine::web {

// The socket and what the TLS layer's reads have seen of its end.
struct Connection::SocketState {
  // -1 means that no descriptor is owned, so the destructor has nothing to close.
  int fd = -1;
  bool eof = false;
  ~SocketState() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// Call this only for a real stop: whatever is not Abort, None included, becomes Timeout.
Connection::Error FromStop(Deadline::Stop stop) {
  return stop == Deadline::Stop::Abort ? Connection::Error::Aborted : Connection::Error::Timeout;
}

// An interrupted call (EINTR) counts as well, since repeating it is all that is needed.
bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

// The TLS layer writes through this instead of the library's socket BIO, so
// that a write to a closed connection returns EPIPE instead of raising
// SIGPIPE in the game.
using SocketState = Connection::SocketState;

// The retry flag lets SSL_get_error answer "want write" instead of a hard error. It is cleared
// first so that a flag from an earlier call cannot be mistaken for this one's result.
int BioWrite(BIO* bio, const char* data, int length) {
  auto* s = static_cast<SocketState*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  ssize_t n = ::send(s->fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
  if (n < 0 && WouldBlock(errno)) BIO_set_retry_write(bio);
  return n < 0 ? -1 : static_cast<int>(n);
}

int BioRead(BIO* bio, char* data, int length) {
  auto* s = static_cast<SocketState*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  ssize_t n = ::recv(s->fd, data, static_cast<std::size_t>(length), 0);
  if (n < 0 && WouldBlock(errno)) BIO_set_retry_read(bio);
  // Zero bytes is the peer's orderly close; it is remembered for the BIO_CTRL_EOF question in
  // BioCtrl.
  if (n == 0) s->eof = true;
  return n < 0 ? -1 : static_cast<int>(n);
}

long BioCtrl(BIO* bio, int cmd, long, void*) {
  auto* s = static_cast<SocketState*>(BIO_get_data(bio));
  switch (cmd) {
    // Nothing is buffered here, but the TLS library flushes during the handshake and takes a zero
    // answer as a failure.
    case BIO_CTRL_FLUSH:
      return 1;
    case BIO_CTRL_EOF:
      // The data pointer is null until Handshake sets it, hence the test.
      return s && s->eof ? 1 : 0;
    default:
      return 0;
  }
}

int BioCreate(BIO* bio) {
  // The library refuses to read or write a BIO that is not marked as initialised.
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* NoSignalSocketMethod() {
  // Made once and kept for the process, as the library's own methods are.
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tramline socket");
    if (!m) return m;
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioCtrl);
    BIO_meth_set_create(m, BioCreate);
    return m;
  }();
  return method;
}

}  // namespace

Connection::Connection() : socket_(std::make_unique<SocketState>()) {}

Connection::~Connection() {
  // This body runs before socket_ is destroyed, so the goodbye still has an open descriptor to go
  // through. SSL_free also releases the BIO, which does not own the SocketState.
  if (ssl_) {
    ERR_clear_error();
    SSL_shutdown(ssl_);  // a best-effort goodbye; nothing waits for the answer
    SSL_free(ssl_);
    ERR_clear_error();
  }
}

Connection::Error Connection::Open(const Url& url, const Deadline& deadline) {
  Error e = Connect(url, deadline);
  if (e != Error::None || !url.secure()) return e;
  return Handshake(url, deadline);
}

Connection::Error Connection::Connect(const Url& url, const Deadline& deadline) {
  Resolution resolved = Resolve(url.host, url.port, url.ipLiteral, deadline);
  if (resolved.stop != Deadline::Stop::None) return FromStop(resolved.stop);
  if (resolved.addresses.empty()) return Error::UnknownHost;
  // A failed address moves on to the next one, but a timeout or abort ends the whole search, as
  // the deadline is shared by all attempts.
  for (const Address& address : resolved.addresses) {
    int fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    // Holds the new descriptor during the attempt, so that each early exit below closes it.
    SocketState attempt;
    attempt.fd = fd;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
      if (errno != EINPROGRESS) continue;
      if (Deadline::Stop stop = deadline.WaitFor(fd, POLLOUT); stop != Deadline::Stop::None)
        return FromStop(stop);
      // Being writable only says that the connect has finished; SO_ERROR tells whether it
      // succeeded.
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) continue;
    }
    // Small writes go out at once instead of waiting to be joined with later ones.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    socket_->fd = fd;
    // Ownership has moved to socket_; without this the local destructor would close the live
    // connection.
    attempt.fd = -1;
    return Error::None;
  }
  return Error::Refused;
}

Connection::Error Connection::Handshake(const Url& url, const Deadline& deadline) {
  BIO_METHOD* method = NoSignalSocketMethod();
  SSL_CTX* ctx = AcquireTlsContext();
  if (!method || !ctx) return Error::Tls;
  ssl_ = SSL_new(ctx);
  SSL_CTX_free(ctx);  // the connection holds its own reference
  if (!ssl_) return Error::Tls;
  BIO* bio = BIO_new(method);
  if (!bio) return Error::Tls;
  BIO_set_data(bio, socket_.get());
  // One BIO serves both directions, and ssl_ owns it from here on. If a later step fails, ssl_
  // stays set and the destructor frees both.
  SSL_set_bio(ssl_, bio, bio);
  bool named;
  if (url.ipLiteral) {
    // An address is checked against the certificate's IP entries, and is
    // never sent as a server name.
    named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), url.host.c_str()) == 1;
  } else {
    // A wildcard in the certificate must stand for a whole label, not for a part of one.
    SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // The first call tells the server which name is wanted, the second sets the name its
    // certificate must match.
    named = SSL_set_tlsext_host_name(ssl_, url.host.c_str()) == 1 &&
            SSL_set1_host(ssl_, url.host.c_str()) == 1;
  }
  if (!named) return Error::Tls;
  SSL_set_connect_state(ssl_);
  while (true) {
    // SSL_get_error also looks at this thread's error queue, where a leftover entry would turn a
    // plain "want read" into a failure.
    ERR_clear_error();
    int rc = SSL_connect(ssl_);
    if (rc == 1) return Error::None;
    int err = SSL_get_error(ssl_, rc);
    short events = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0) {
      ERR_clear_error();
      return Error::Tls;
    }
    if (Deadline::Stop stop = deadline.WaitFor(socket_->fd, events); stop != Deadline::Stop::None)
      return FromStop(stop);
  }
}

Connection::Error Connection::SendAll(std::string_view data, const Deadline& deadline) {
  while (!data.empty()) {
    if (Deadline::Stop stop = deadline.Check(); stop != Deadline::Stop::None) return FromStop(stop);
    // SSL_write takes an int length, so 3,000,000,000 bytes are offered as 2,147,483,647 first and
    // the rest in later rounds.
    std::size_t piece = std::min<std::size_t>(data.size(), INT_MAX);
    short wait = 0;
    if (ssl_) {
      ERR_clear_error();
      // After a "want" result the library expects the same write again; `data` moves only on
      // success, so the next round repeats it.
      int n = SSL_write(ssl_, data.data(), static_cast<int>(piece));
      if (n > 0) {
        data.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      int err = SSL_get_error(ssl_, n);
      // A TLS write may have to read first, so the poll direction follows the library's answer and
      // not the kind of call.
      wait = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
      ERR_clear_error();
    } else {
      ssize_t n = ::send(socket_->fd, data.data(), piece, MSG_NOSIGNAL);
      if (n >= 0) {
        data.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (WouldBlock(errno)) wait = POLLOUT;
    }
    if (wait == 0) return Error::Lost;
    if (Deadline::Stop stop = deadline.WaitFor(socket_->fd, wait); stop != Deadline::Stop::None)
      return FromStop(stop);
  }
  return Error::None;
}

Connection::Error Connection::Receive(char* buffer, std::size_t capacity, std::size_t* got,
                                      const Deadline& deadline) {
  *got = 0;
  // The capacity must be above zero, because a plain read of zero bytes would look like the end of
  // the stream.
  int piece = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
  while (true) {
    if (Deadline::Stop stop = deadline.Check(); stop != Deadline::Stop::None) return FromStop(stop);
    short wait = 0;
    if (ssl_) {
      ERR_clear_error();
      int n = SSL_read(ssl_, buffer, piece);
      if (n > 0) {
        *got = static_cast<std::size_t>(n);
        return Error::None;
      }
      int err = SSL_get_error(ssl_, n);
      // The peer closed the TLS stream properly; *got is still 0, the same answer a closed plain
      // socket gives.
      if (err == SSL_ERROR_ZERO_RETURN) return Error::None;
      wait = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
      ERR_clear_error();
    } else {
      ssize_t n = ::recv(socket_->fd, buffer, static_cast<std::size_t>(piece), 0);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return Error::None;
      }
      if (WouldBlock(errno)) wait = POLLIN;
    }
    if (wait == 0) return Error::Lost;
    if (Deadline::Stop stop = deadline.WaitFor(socket_->fd, wait); stop != Deadline::Stop::None)
      return FromStop(stop);
  }
}

}  // namespace engine::web
