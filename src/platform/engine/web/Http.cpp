/*
 * Carries out one HTTP request on the calling thread, redirects included. PerformBlocking checks
 * the address, method and headers, then loops: Exchange sends the request on a new connection and
 * feeds the answer to a parser, and a redirect changes the address, and where needed the method,
 * body and headers, for the next round. One Deadline spans all rounds. Connection and parser
 * errors are turned into an HttpResponse with a failure kind and a readable text.
 */
#include "platform/engine/web/Http.h"

#include <cctype>
#include <cstddef>
#include <string_view>

#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Connection.h"
#include "platform/engine/web/Deadline.h"
#include "platform/engine/web/HttpMessage.h"
#include "platform/engine/web/TlsContext.h"
#include "platform/engine/web/Url.h"

namespace engine::web {

// Starting the TLS library registers its clean-up at exit; the web request
// workers set HTTP up before they start so that they are joined before that
// clean-up runs.
bool InitializeHttp() { return StartTls(); }

namespace {

// Counts redirects, not requests: five are followed, which makes six exchanges, and the next one
// fails.
constexpr int kMaxRedirects = 5;

HttpResponse Failure(HttpFailure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

HttpResponse FromConnection(Connection::Error error) {
  switch (error) {
    case Connection::Error::UnknownHost:
      return Failure(HttpFailure::NameResolution, "Cannot resolve destination host");
    case Connection::Error::Refused:
      return Failure(HttpFailure::Connection, "Cannot connect to destination host");
    case Connection::Error::Tls:
      return Failure(HttpFailure::Connection, "Unable to complete SSL connection");
    case Connection::Error::Timeout:
      return Failure(HttpFailure::Timeout, "Request timeout");
    case Connection::Error::Aborted:
      return Failure(HttpFailure::Other, "Request aborted");
    case Connection::Error::Lost:
    // None carries no message of its own and shares the lost-connection text below.
    case Connection::Error::None:
      break;
  }
  return Failure(HttpFailure::Connection, "Connection lost before the answer was complete");
}

HttpResponse FromParser(const ResponseParser& parser, std::size_t maxResponseBytes) {
  switch (parser.error()) {
    case ResponseParser::Error::BodyTooLarge:
      return Failure(HttpFailure::DataProcessing,
                     "Response larger than " + std::to_string(maxResponseBytes) + " bytes");
    case ResponseParser::Error::HeaderTooLarge:
      return Failure(HttpFailure::DataProcessing,
                     "Response headers larger than " +
                         std::to_string(ResponseParser::kMaxHeaderBytes) + " bytes");
    case ResponseParser::Error::Truncated:
      return Failure(HttpFailure::Connection, "Connection lost before the answer was complete");
    // These have no fixed text, so the parser's own detail goes into the message.
    case ResponseParser::Error::Malformed:
    case ResponseParser::Error::BadEncoding:
    case ResponseParser::Error::None:
      break;
  }
  return Failure(HttpFailure::Other, "Request failed: " + parser.detail());
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A redirect status without a Location is treated as a final answer. Exchange and PerformBlocking
// must use this same test: Exchange may stop before the body when it holds, and that unfinished
// answer must not be returned as a response.
bool FollowsTo(const ResponseParser& parser) {
  return IsRedirect(parser.status()) && !parser.Header("Location").empty();
}

void DropHeader(HeaderList& headers, std::string_view name) {
  // Removes all headers of that name, not just the first.
  std::erase_if(headers, [name](const auto& h) { return SameHeaderName(h.first, name); });
}

// Sends one request on a connection of its own and reads the answer, up to
// the headers when it is a redirect to follow. False with `failed` set when
// no usable answer came.
bool Exchange(const Url& url, const std::string& method, const HeaderList& headers,
              const std::string& body, const Deadline& deadline, std::size_t maxResponseBytes,
              ResponseParser& parser, HttpResponse* failed) {
  Connection connection;
  // One error variable runs through opening, sending and receiving; a failure in an early step
  // skips the later ones and ends in FromConnection.
  Connection::Error error = connection.Open(url, deadline);
  if (error == Connection::Error::None)
    error = connection.SendAll(BuildRequest(method, url, headers, body), deadline);
  char buffer[16384];
  while (error == Connection::Error::None) {
    std::size_t got = 0;
    error = connection.Receive(buffer, sizeof buffer, &got, deadline);
    if (error != Connection::Error::None) break;
    // Zero bytes means that the server closed the stream, and the parser decides whether the
    // answer may end there.
    auto state = got == 0 ? parser.Finish() : parser.Feed(std::string_view(buffer, got));
    if (state == ResponseParser::State::Failed) {
      *failed = FromParser(parser, maxResponseBytes);
      return false;
    }
    // A redirect's body is of no use, so reading stops at its headers and the connection closes on
    // return.
    if (state == ResponseParser::State::Complete || (parser.headersDone() && FollowsTo(parser)))
      return true;
  }
  *failed = FromConnection(error);
  return false;
}

}  // namespace

HttpResponse PerformBlocking(const HttpRequest& request) {
  if (!InitializeHttp()) return Failure(HttpFailure::Other, "Network library could not start");
  UrlParse first = ParseUrl(request.url);
  // Only the scheme is logged, which keeps the rest of the address out of the log.
  if (!first.url) {
    Debug::LogWarning("Web request refused: only http and https addresses are sent (scheme " +
                      SchemeForLog(request.url) + ")");
    return Failure(HttpFailure::Refused, first.problem == UrlProblem::Unsupported
                                             ? "Unsupported protocol"
                                             : "Malformed URL");
  }
  std::string method = request.method.empty() ? "GET" : request.method;
  // The comparison is case-sensitive, so "get" is refused; an empty method has already become GET.
  if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE" &&
      method != "HEAD") {
    Debug::LogWarning("Web request refused: unsupported method");
    return Failure(HttpFailure::Refused, "Unsupported method");
  }
  HeaderList headers;
  for (const auto& [name, value] : request.headers) {
    // A bad header is left out and the request still goes ahead without it.
    if (!IsSendableHeader(name, value)) {
      Debug::LogWarning("Web request header dropped: invalid name or value");
      continue;
    }
    headers.emplace_back(name, value);
  }

  // Created outside the loop, so that redirects use up the same time limit instead of starting a
  // new one.
  Deadline deadline(request.timeoutSeconds, request.shouldAbort);
  Url url = *first.url;
  // A body given with GET, DELETE or HEAD is not sent.
  std::string body = method == "POST" || method == "PUT" ? request.body : std::string();
  for (int redirects = 0;;) {
    // Each round needs a fresh parser. It is told about HEAD because such an answer has no body
    // even when its headers announce a length.
    ResponseParser parser(method == "HEAD", request.maxResponseBytes);
    HttpResponse failed;
    if (!Exchange(url, method, headers, body, deadline, request.maxResponseBytes, parser, &failed))
      return failed;
    if (FollowsTo(parser)) {
      if (++redirects > kMaxRedirects) return Failure(HttpFailure::Other, "Redirect limit exceeded");
      // Resolved against the address just fetched, not the first one, so relative locations work
      // along a chain of redirects.
      UrlParse next = ResolveLocation(url, parser.Header("Location"));
      if (!next.url) {
        if (next.problem == UrlProblem::Unsupported) {
          Debug::LogWarning("Web request refused: only http and https addresses are followed");
          return Failure(HttpFailure::Refused, "Unsupported protocol");
        }
        return Failure(HttpFailure::Other, "Request failed: malformed redirect address");
      }
      // See Other always, and the older redirects after a POST as browsers
      // treat them, fetch the new address without the body.
      long status = parser.status();
      // A POST answered with 302 goes on as a GET without body, while a PUT answered with 302, or
      // any method with 307 or 308, is repeated unchanged. HEAD stays HEAD after a 303.
      if ((status == 303 && method != "HEAD") ||
          ((status == 301 || status == 302) && method == "POST")) {
        method = "GET";
        body.clear();
        DropHeader(headers, "Content-Type");
      }
      // Credentials stay with the server they were meant for.
      if (next.url->host != url.host || next.url->port != url.port ||
          next.url->scheme != url.scheme) {
        // A change of scheme or port on the same host counts too. Once dropped, these headers stay
        // away, even if a later redirect leads back to the first server.
        DropHeader(headers, "Authorization");
        DropHeader(headers, "Cookie");
      }
      // Replaced last, because the comparison above needs the old address.
      url = *next.url;
      continue;
    }

    HttpResponse response;
    response.status = parser.status();
    response.body = std::move(parser.body());
    if (response.status >= 200 && response.status < 300) {
      response.failure = HttpFailure::None;
      return response;
    }
    // Logs and the player get the familiar "HTTP/1.1 404 Not Found" form,
    // with the usual reason when the server gave none.
    std::string reason = parser.reason().empty() ? StandardReason(response.status) : parser.reason();
    // The status and body stay in the response, so the caller can still read the server's error
    // page.
    response.failure = HttpFailure::HttpStatus;
    // The version is fixed text and not taken from the answer. When no reason is known, the line
    // ends after the number.
    response.error =
        "HTTP/1.1 " + std::to_string(response.status) + (reason.empty() ? "" : " " + reason);
    return response;
  }
}

}  // namespace engine::web
