#pragma once
#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "app/LoopbackServer.h"

namespace app {

// The network a soak run plays against: the local server standing in for
// the connectivity probe's page and the analytics collector, so that a run
// never reaches the internet. How each of the two answers is switched while
// the game runs, from the fault plan. Nothing is kept per request once it
// has been answered.
class LocalServer {
 public:
  enum class Route { Probe, Collector };
  enum class Behaviour {
    Answer,       // 200 OK at once
    ServerError,  // 503 Service Unavailable at once
    HangUp,       // read the request, then close without a word
    Slow,         // 200 OK after the set delay
  };

  // Starts listening at once; ok() tells whether that worked.
  LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool ok() const { return server_.ok(); }
  // "http://127.0.0.1:<port>/probe" or ".../collect".
  std::string Url(Route route) const;

  // Safe from any thread; holds for the requests read from then on.
  void Set(Route route, Behaviour behaviour, int slowMs = 0);
  Behaviour behaviour(Route route) const;

  // Requests read so far, per route (unknown paths are answered 404 and not counted).
  long requests(Route route) const { return requests_[size_t(route)].load(); }

 private:
  CannedResponse Answer(const ReceivedRequest& request);

  mutable std::mutex mutex_;
  std::array<Behaviour, 2> behaviour_{Behaviour::Answer, Behaviour::Answer};
  std::array<int, 2> slowMs_{0, 0};
  std::array<std::atomic<long>, 2> requests_{};
  // Last, so that it stops serving before the rest goes away.
  LoopbackServer server_;
};

const char* ToString(LocalServer::Behaviour behaviour);

}  // namespace app
