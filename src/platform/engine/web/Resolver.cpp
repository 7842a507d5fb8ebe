/*
 * Turns a host and port into socket addresses without letting a slow look-up hold a request past
 * its deadline. Resolve handles IP literals in place; for names it starts a detached thread that
 * runs LookUp and leaves the result in a shared Pending, while the caller waits in slices and
 * checks the deadline between them.
 */
#include "platform/engine/web/Resolver.h"

#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine::web {
namespace {

// An error and an unknown name both give an empty list.
std::vector<Address> LookUp(const std::string& host, std::uint16_t port, bool numeric) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (numeric ? AI_NUMERICHOST : 0);
  addrinfo* list = nullptr;
  std::vector<Address> out;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address address;
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    out.push_back(address);
  }
  ::freeaddrinfo(list);
  return out;
}

// Shared by the waiting request and the look-up thread, whichever ends last.
struct Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::vector<Address> addresses;
};

}  // namespace

Resolution Resolve(const std::string& host, std::uint16_t port, bool ipLiteral,
                   const Deadline& deadline) {
  Resolution result;
  if (ipLiteral) {
    result.addresses = LookUp(host, port, true);
    return result;
  }
  auto pending = std::make_shared<Pending>();
  try {
    // Everything is captured by value, because the caller may have returned while this thread
    // still runs.
    std::thread([pending, host, port] {
      // Done before taking the mutex, or the waiting request could not wake to check its deadline.
      auto addresses = LookUp(host, port, false);
      std::lock_guard lock(pending->mutex);
      pending->addresses = std::move(addresses);
      pending->finished = true;
      pending->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: look the name up here, without the time limit.
    result.addresses = LookUp(host, port, false);
    return result;
  }
  std::unique_lock lock(pending->mutex);
  // finished is tested first, so an answer already here wins over a deadline that has just passed.
  while (!pending->finished) {
    if ((result.stop = deadline.Check()) != Deadline::Stop::None) return result;
    pending->done.wait_for(lock, deadline.Slice());
  }
  result.addresses = std::move(pending->addresses);
  return result;
}

}  // namespace engine::web
