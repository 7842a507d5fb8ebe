#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/engine/web/Deadline.h"
#include "platform/engine/web/Url.h"

struct ssl_st;

namespace engine::web {

// One connection to a server for one request: the name looked up, a
// non-blocking connect to each address in turn, and TLS for https with the
// server's certificate checked against its host name. Every wait runs under
// the request's deadline. Writes never raise SIGPIPE.
class Connection {
 public:
  enum class Error {
    None,
    UnknownHost,  // the name did not resolve
    Refused,      // no address took the connection
    Tls,          // the TLS handshake or the certificate check failed
    Lost,         // the connection broke while sending or receiving
    Timeout,
    Aborted,
  };

  struct SocketState;

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Error Open(const Url& url, const Deadline& deadline);
  Error SendAll(std::string_view data, const Deadline& deadline);
  // Reads what has arrived into `buffer`; *got == 0 means the server ended the stream.
  Error Receive(char* buffer, std::size_t capacity, std::size_t* got, const Deadline& deadline);

 private:
  Error Connect(const Url& url, const Deadline& deadline);
  Error Handshake(const Url& url, const Deadline& deadline);

  std::unique_ptr<SocketState> socket_;
  ssl_st* ssl_ = nullptr;
};

}  // namespace engine::web
