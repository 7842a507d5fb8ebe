// The page's web requests: Http.h over the browser's XMLHttpRequest, which
// does the connections, TLS, redirects and decoding. A started request is
// carried by a thread of its own that waits for the browser's answer (a
// worker may wait; the page's thread must not); a blocking one waits on the
// caller's thread. Only the page's own origin and servers that allow it by
// CORS can be reached; the browser does not say why a request failed, so
// every failure without an answer is reported as one the connection could
// not be made for. The browser follows every redirect itself; a request that
// must be answered by the address it went to learns that its answer came
// from elsewhere and takes it as not delivered.
#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"
#include "platform/engine/web/HttpMessage.h"

namespace engine::web {
namespace {

// Sends one request with XMLHttpRequest, synchronously (a worker may wait;
// the page's own thread may too, without a time-out). The answer's body is
// malloc'ed into *body / *bodyLength. Returns the HTTP status, or
//   -1 no answer (connection refused, blocked, dropped), -2 time-out,
//   -3 the request could not be sent at all, -4 the answer came from
//   another address after a redirect and `followRedirects` was 0.
EM_JS(int, tl_http_send,
      (const char* methodPtr, const char* urlPtr, const char* headersPtr, const char* bodyPtr, int bodyLength,
       double timeoutSeconds, int followRedirects, int* body, int* bodyLength2, char** reason),
      {
        const method = UTF8ToString(methodPtr);
        const url = UTF8ToString(urlPtr);
        const headers = JSON.parse(UTF8ToString(headersPtr));
        const inWorker = typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope;
        const xhr = new XMLHttpRequest();
        try {
          xhr.open(method, url, false);
          if (inWorker) {
            xhr.responseType = "arraybuffer";
            if (timeoutSeconds > 0) xhr.timeout = Math.ceil(timeoutSeconds * 1000);
          } else {
            xhr.overrideMimeType("text/plain; charset=x-user-defined");
          }
          for (const h of headers) {
            try {
              xhr.setRequestHeader(h[0], h[1]);
            } catch (e) {
              // A header only the browser may set (Host, Content-Length, ...).
            }
          }
        } catch (e) {
          return -3;
        }
        try {
          if (bodyLength > 0) xhr.send(HEAPU8.slice(bodyPtr, bodyPtr + bodyLength));
          else xhr.send(null);
        } catch (e) {
          return e && e.name === "TimeoutError" ? -2 : -1;
        }
        if (xhr.status === 0) return -1;
        if (!followRedirects && xhr.responseURL) {
          const sent = new URL(url);
          sent.hash = "";
          if (xhr.responseURL !== sent.href) return -4;
        }
        let bytes;
        if (inWorker) {
          bytes = new Uint8Array(xhr.response || new ArrayBuffer(0));
        } else {
          const text = xhr.responseText || "";
          bytes = new Uint8Array(text.length);
          for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
        }
        const p = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, p);
        HEAP32[body >> 2] = p;
        HEAP32[bodyLength2 >> 2] = bytes.length;
        const why = xhr.statusText || "";
        const n = lengthBytesUTF8(why) + 1;
        const r = _malloc(n);
        stringToUTF8(why, r, n);
        HEAP32[reason >> 2] = r;
        return xhr.status;
      });

// How the browser reads the address: 0 sendable (http or https with a host
// and no user name or password), 1 malformed, 2 another scheme.
EM_JS(int, tl_http_check_address, (const char* urlPtr), {
  let u;
  try {
    u = new URL(UTF8ToString(urlPtr));
  } catch (e) {
    return 1;
  }
  if (u.protocol !== "http:" && u.protocol !== "https:") return 2;
  if (u.username || u.password || !u.hostname) return 1;
  return 0;
});

// Only the scheme goes into the log: query strings may carry keys.
std::string SchemeForLog(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 16) return "(none)";
  for (char c : url.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "(invalid)";
  return url.substr(0, colon);
}

HttpResponse Failure(HttpFailure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

std::string HeadersJson(const std::vector<std::pair<std::string, std::string>>& headers) {
  // Names and values passed IsSendableHeader: no quotes or control
  // characters to escape but the backslash and the quote themselves.
  auto quoted = [](const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  };
  std::string out = "[";
  for (const auto& [name, value] : headers) {
    if (out.size() > 1) out += ",";
    out += "[" + quoted(name) + "," + quoted(value) + "]";
  }
  return out + "]";
}

// False, with the answer in `refused`, for a request that is never sent;
// otherwise the request as it goes out (method set, unsendable headers dropped).
bool Prepare(HttpRequest& request, HttpResponse& refused) {
  const int address = tl_http_check_address(request.url.c_str());
  if (address != 0) {
    Debug::LogWarning("Web request refused: only http and https addresses are sent (scheme " +
                      SchemeForLog(request.url) + ")");
    refused = Failure(HttpFailure::Refused, address == 2 ? "Unsupported protocol" : "Malformed URL");
    return false;
  }
  if (request.method.empty()) request.method = "GET";
  if (!IsSendableMethod(request.method)) {
    Debug::LogWarning("Web request refused: unsupported method");
    refused = Failure(HttpFailure::Refused, "Unsupported method");
    return false;
  }
  std::vector<std::pair<std::string, std::string>> headers;
  for (auto& [name, value] : request.headers) {
    if (!IsSendableHeader(name, value)) {
      Debug::LogWarning("Web request header dropped: invalid name or value");
      continue;
    }
    // The browser frames the message itself.
    if (IsFramingHeader(name)) continue;
    headers.emplace_back(std::move(name), std::move(value));
  }
  request.headers = std::move(headers);
  return true;
}

// Sends a prepared request on this thread and waits for the answer.
HttpResponse Send(const HttpRequest& request) {
  if (request.shouldAbort && request.shouldAbort()) return Failure(HttpFailure::Other, "Request aborted");
  const bool withBody = request.method == "POST" || request.method == "PUT";
  const std::string body = withBody ? request.body : std::string();
  int bodyPtr = 0;
  int bodyLength = 0;
  char* reason = nullptr;
  const int status = tl_http_send(request.method.c_str(), request.url.c_str(), HeadersJson(request.headers).c_str(),
                                  body.data(), int(body.size()), request.timeoutSeconds, request.followRedirects ? 1 : 0,
                                  &bodyPtr, &bodyLength, &reason);
  std::string answer;
  if (bodyPtr) {
    answer.assign(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(bodyPtr)), std::size_t(bodyLength));
    std::free(reinterpret_cast<void*>(static_cast<std::uintptr_t>(bodyPtr)));
  }
  const std::string statusText = reason ? reason : "";
  std::free(reason);

  if (status == -2) return Failure(HttpFailure::Timeout, "Request timeout");
  if (status == -3) return Failure(HttpFailure::Refused, "Malformed URL");
  // What the desktop's client reports for a redirect it does not follow; the
  // browser hides the redirect's own status.
  if (status == -4) return Failure(HttpFailure::HttpStatus, "Redirected, not followed");
  if (status < 0) return Failure(HttpFailure::Connection, "Cannot connect to destination host");
  if (request.shouldAbort && request.shouldAbort()) return Failure(HttpFailure::Other, "Request aborted");
  // The answer as the desktop's client hands it over: its status line, then its body.
  AnswerCollector collector(request.maxResponseBytes);
  collector.TakeHeaderLine("HTTP/1.1 " + std::to_string(status) + " " + statusText + "\r\n");
  collector.TakeBody(answer);
  return collector.Result(status);
}

}  // namespace

bool InitializeHttp() { return true; }

void StartRequest(HttpRequest request, std::function<void(HttpResponse)> done) {
  HttpResponse refused;
  if (!Prepare(request, refused)) {
    if (done) done(std::move(refused));
    return;
  }
  std::thread([request = std::move(request), done = std::move(done)]() mutable {
    HttpResponse response = Send(request);
    if (done) done(std::move(response));
  }).detach();
}

HttpResponse PerformBlocking(const HttpRequest& request) {
  HttpRequest prepared = request;
  HttpResponse refused;
  if (!Prepare(prepared, refused)) return refused;
  return Send(prepared);
}

}  // namespace engine::web
