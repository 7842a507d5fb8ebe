#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::web {

enum class HttpFailure {
  None,            // a response arrived and its status is 2xx
  Connection,      // the peer refused or dropped the connection
  NameResolution,  // the host name could not be resolved
  Timeout,         // no complete answer within the time-out
  HttpStatus,      // an answer arrived with a status outside 2xx
  Refused,         // the request was never sent (bad scheme or URL)
  Other,
  DataProcessing,  // the answer arrived but could not be taken in (too large)
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10.0;
  // A remote server must not be able to fill the game's memory.
  std::size_t maxResponseBytes = 16u << 20;
  // False: a redirect is the answer (its 3xx status, HttpFailure::HttpStatus),
  // not followed; for a request whose answer must come from the address it
  // was sent to, such as a POST acknowledging what it carried.
  bool followRedirects = true;
  // Polled during the transfer; returning true abandons it (HttpFailure::Other,
  // "Request aborted"). Called on the web layer's transfer thread, never the
  // caller's, so it only reads flags.
  std::function<bool()> shouldAbort;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  HttpFailure failure = HttpFailure::Other;
  // Human-readable reason when failure != None, e.g. "Cannot resolve destination host".
  std::string error;
  bool ok() const { return failure == HttpFailure::None; }
};

// Each platform has its own implementation of these (libcurl on the desktop,
// the browser's fetch on the web); all of them keep the failure kinds and
// texts above.

// Starts the network library once for the process (safe to call again).
bool InitializeHttp();

// Starts one request and returns at once. `done` gets the outcome exactly
// once, on the thread that carries every transfer, so it must be quick and
// must not wait for another request. A refused request (see below) is
// answered before this returns. Never throws.
void StartRequest(HttpRequest request, std::function<void(HttpResponse)> done);

// Performs one request and waits for its outcome on the calling thread. Only
// http and https URLs are sent; anything else comes back as
// HttpFailure::Refused. Never throws.
HttpResponse PerformBlocking(const HttpRequest& request);

}  // namespace engine::web
