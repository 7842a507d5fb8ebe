#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/web/Deadline.h"

namespace engine::web {

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

struct Resolution {
  std::vector<Address> addresses;  // empty when the name is unknown or the wait ended
  Deadline::Stop stop = Deadline::Stop::None;
};

// The addresses of `host` in the system's order. The system resolver cannot
// be given a time limit, so names are looked up on a short-lived thread of
// their own that is left to finish alone when the request ends first.
Resolution Resolve(const std::string& host, std::uint16_t port, bool ipLiteral,
                   const Deadline& deadline);

}  // namespace engine::web
