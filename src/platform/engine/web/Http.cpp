#include "platform/engine/web/Http.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/engine/core/Debug.h"
#include "platform/engine/web/CurlLibrary.h"

namespace engine::web {
namespace {

constexpr long kMaxRedirects = 5;

bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    const CurlLibrary* curl = Curl();
    ok = curl && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return ok;
}

}  // namespace

bool InitializeHttp() { return GlobalInit(); }

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The scheme as curl's own parser sees it, so that what we check is exactly
// what would be sent. Empty when the URL does not parse.
std::string SchemeOf(const CurlLibrary& curl, const std::string& url) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl.url(), curl.url_cleanup);
  if (!u) return {};
  if (curl.url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  char* scheme = nullptr;
  if (curl.url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) return {};
  std::string result = Lower(scheme);
  curl.free(scheme);
  return result;
}

// Only the scheme goes into the log: query strings may carry keys.
std::string SchemeForLog(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon > 16) return "(none)";
  std::string s = url.substr(0, colon);
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return "(invalid)";
  return s.empty() ? "(none)" : s;
}

bool HasLineBreak(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos;
}

bool IsHeaderName(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7f || c == ':') return false;
  return true;
}

const char* StandardReason(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

struct Transfer {
  const HttpRequest* request = nullptr;
  std::string body;
  std::string reason;  // reason phrase of the last status line seen
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->request->maxResponseBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  // Every response in a chain (100 Continue, redirects) starts with a status
  // line; the last one is the answer we report.
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    auto first = line.find(' ');
    auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    t->reason = second == std::string::npos ? "" : line.substr(second + 1);
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->request->shouldAbort && t->request->shouldAbort() ? 1 : 0;
}

HttpResponse Fail(HttpFailure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

HttpResponse FromCurlError(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return Fail(HttpFailure::Connection, "Cannot connect to destination host");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Fail(HttpFailure::NameResolution, "Cannot resolve destination host");
    case CURLE_OPERATION_TIMEDOUT:
      return Fail(HttpFailure::Timeout, "Request timeout");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return Fail(HttpFailure::Connection, "Connection lost before the answer was complete");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return Fail(HttpFailure::Connection, "Unable to complete SSL connection");
    case CURLE_TOO_MANY_REDIRECTS:
      return Fail(HttpFailure::Other, "Redirect limit exceeded");
    case CURLE_ABORTED_BY_CALLBACK:
      return Fail(HttpFailure::Other, "Request aborted");
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The first URL was checked already, so this is where a redirect led.
      Debug::LogWarning("Web request refused: only http and https addresses are followed");
      return Fail(HttpFailure::Refused, "Unsupported protocol");
    default:
      return Fail(HttpFailure::Other, std::string("Request failed: ") +
                                          (detail && *detail ? detail : Curl()->easy_strerror(code)));
  }
}

}  // namespace

HttpResponse PerformBlocking(const HttpRequest& request) {
  if (!GlobalInit()) return Fail(HttpFailure::Other, "Network library could not start");
  const CurlLibrary& lib = *Curl();
  std::string scheme = SchemeOf(lib, request.url);
  if (scheme != "http" && scheme != "https") {
    Debug::LogWarning("Web request refused: only http and https addresses are sent (scheme " +
                      SchemeForLog(request.url) + ")");
    return Fail(HttpFailure::Refused, scheme.empty() ? "Malformed URL" : "Unsupported protocol");
  }
  const std::string method = request.method.empty() ? "GET" : request.method;
  if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE" &&
      method != "HEAD") {
    Debug::LogWarning("Web request refused: unsupported method");
    return Fail(HttpFailure::Refused, "Unsupported method");
  }
  std::unique_ptr<CURL, void (*)(CURL*)> handle(lib.easy_init(), lib.easy_cleanup);
  if (!handle) return Fail(HttpFailure::Other, "Network library could not start");
  CURL* curl = handle.get();

  Transfer transfer;
  transfer.request = &request;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  curl_slist* headers = nullptr;
  // curl otherwise waits up to a second for "100 Continue" before a POST body.
  headers = lib.slist_append(headers, "Expect:");
  for (const auto& [name, value] : request.headers) {
    if (!IsHeaderName(name) || HasLineBreak(value)) {
      Debug::LogWarning("Web request header dropped: invalid name or value");
      continue;
    }
    headers = lib.slist_append(headers, (name + ": " + value).c_str());
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, lib.slist_free_all);

  long timeoutMs = 0;
  if (std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0)
    timeoutMs = std::max(1L, std::lround(std::min(request.timeoutSeconds, 86400.0) * 1000.0));

  lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Signals cannot be used for time-outs on worker threads.
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
  lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  lib.easy_setopt(curl, CURLOPT_USERAGENT, "Tramline/" TRAMLINE_VERSION);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  lib.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  if (method == "POST" || method == "PUT") {
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    if (method == "PUT") lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
  } else if (method == "HEAD") {
    lib.easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method == "DELETE") {
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
  }

  // Where the system keeps its certificates in a hashed folder, each
  // connection looks up only the authorities its server's chain names, the
  // same trust as the bundle built from that folder; reading the bundle
  // would parse every authority into memory for every connection.
  if (scheme == "https") {
    char* caPath = nullptr;
    std::error_code ec;
    if (lib.easy_getinfo(curl, CURLINFO_CAPATH, &caPath) == CURLE_OK && caPath && *caPath &&
        std::filesystem::is_directory(caPath, ec))
      lib.easy_setopt(curl, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  }

  CURLcode code = lib.easy_perform(curl);
  if (code == CURLE_WRITE_ERROR && transfer.tooLarge)
    return Fail(HttpFailure::DataProcessing,
                "Response larger than " + std::to_string(request.maxResponseBytes) + " bytes");
  if (code != CURLE_OK) return FromCurlError(code, errorBuffer);

  HttpResponse response;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  if (response.status >= 200 && response.status < 300) {
    response.failure = HttpFailure::None;
    return response;
  }
  // The status line may come without a reason phrase (HTTP/2); the player
  // and our logs still get the familiar "HTTP/1.1 404 Not Found" form.
  std::string reason = transfer.reason.empty() ? StandardReason(response.status) : transfer.reason;
  response.failure = HttpFailure::HttpStatus;
  response.error =
      "HTTP/1.1 " + std::to_string(response.status) + (reason.empty() ? "" : " " + reason);
  return response;
}

}  // namespace engine::web
