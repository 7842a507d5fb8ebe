#include "app/LocalServer.h"

#include <algorithm>

namespace app {

const char* ToString(LocalServer::Behaviour behaviour) {
  switch (behaviour) {
    case LocalServer::Behaviour::Answer: return "answer";
    case LocalServer::Behaviour::ServerError: return "server error";
    case LocalServer::Behaviour::HangUp: return "hang up";
    case LocalServer::Behaviour::Slow: return "slow";
  }
  return "answer";
}

namespace {

// A soak run sends requests for hours; none of them is kept.
LoopbackServer::Options CountOnly() {
  LoopbackServer::Options o;
  o.keepRequests = false;
  return o;
}

}  // namespace

LocalServer::LocalServer() : server_(CountOnly()) {
  server_.SetHandler([this](const ReceivedRequest& request) { return Answer(request); });
}

std::string LocalServer::Url(Route route) const {
  return server_.Url(route == Route::Probe ? "/probe" : "/collect");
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

CannedResponse LocalServer::Answer(const ReceivedRequest& request) {
  const bool probe = request.target.rfind("/probe", 0) == 0;
  const bool collector = request.target.rfind("/collect", 0) == 0;
  if (!probe && !collector) return CannedResponse::Status(404, "Not Found");
  const Route route = probe ? Route::Probe : Route::Collector;
  ++requests_[size_t(route)];
  Behaviour b;
  int slowMs;
  {
    std::lock_guard lock(mutex_);
    b = behaviour_[size_t(route)];
    slowMs = slowMs_[size_t(route)];
  }
  if (b == Behaviour::HangUp) return CannedResponse::Silent();
  if (b == Behaviour::ServerError) return CannedResponse::Status(503, "Service Unavailable");
  CannedResponse ok = CannedResponse::Ok("{\"ok\":true}");
  ok.headers = {{"Content-Type", "application/json"}};
  if (b == Behaviour::Slow) ok.delay = std::chrono::milliseconds(slowMs);
  return ok;
}

}  // namespace app
