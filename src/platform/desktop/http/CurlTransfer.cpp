#include "platform/desktop/http/CurlTransfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/desktop/http/HostAddresses.h"
#include "platform/desktop/http/TrustStore.h"
#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {

using engine::Debug;
using engine::web::HttpFailure;
using engine::web::HttpRequest;
using engine::web::HttpResponse;

constexpr long kMaxRedirects = 5;

HttpResponse Failure(HttpFailure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

// Only the scheme goes into the log: query strings may carry keys.
std::string SchemeForLog(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 16) return "(none)";
  for (char c : url.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return "(invalid)";
  return url.substr(0, colon);
}

enum class AddressCheck { Sendable, Malformed, Unsupported };

// The address as libcurl's own parser reads it, so that what is checked is
// exactly what would be sent. User names and passwords in an address are
// refused: they would go out to whoever the address names.
AddressCheck CheckAddress(const std::string& url) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return AddressCheck::Malformed;
  char* part = nullptr;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK || !part)
    return AddressCheck::Malformed;
  std::string scheme = part;
  curl_free(part);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return AddressCheck::Unsupported;
  for (CURLUPart who : {CURLUPART_USER, CURLUPART_PASSWORD}) {
    part = nullptr;
    CURLUcode got = curl_url_get(u.get(), who, &part, 0);
    curl_free(part);
    if (got == CURLUE_OK) return AddressCheck::Malformed;
  }
  part = nullptr;
  if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK || !part || !*part) {
    curl_free(part);
    return AddressCheck::Malformed;
  }
  curl_free(part);
  return AddressCheck::Sendable;
}

long TimeoutMs(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return std::max(1L, std::lround(std::min(seconds, 86400.0) * 1000.0));
}

}  // namespace

std::unique_ptr<CurlTransfer> CurlTransfer::Make(HttpRequest request, Done done,
                                                 HttpResponse* refused) {
  std::unique_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(request), std::move(done)));
  if (!transfer->Configure(refused)) return nullptr;
  return transfer;
}

CurlTransfer::CurlTransfer(HttpRequest request, Done done)
    : request_(std::move(request)), done_(std::move(done)), answer_(request_.maxResponseBytes) {}

CurlTransfer::~CurlTransfer() {
  if (handle_) curl_easy_cleanup(handle_);
  curl_slist_free_all(headers_);
  curl_slist_free_all(addresses_);
}

bool CurlTransfer::Configure(HttpResponse* refused) {
  AddressCheck address = CheckAddress(request_.url);
  if (address != AddressCheck::Sendable) {
    Debug::LogWarning("Web request refused: only http and https addresses are sent (scheme " +
                      SchemeForLog(request_.url) + ")");
    *refused = Failure(HttpFailure::Refused, address == AddressCheck::Unsupported
                                                 ? "Unsupported protocol"
                                                 : "Malformed URL");
    return false;
  }
  if (request_.method.empty()) request_.method = "GET";
  if (!engine::web::IsSendableMethod(request_.method)) {
    Debug::LogWarning("Web request refused: unsupported method");
    *refused = Failure(HttpFailure::Refused, "Unsupported method");
    return false;
  }
  handle_ = curl_easy_init();
  if (!handle_) {
    *refused = Failure(HttpFailure::Other, "Network library could not start");
    return false;
  }

  // libcurl otherwise waits up to a second for "100 Continue" before a body.
  headers_ = curl_slist_append(headers_, "Expect:");
  for (const auto& [name, value] : request_.headers) {
    if (!engine::web::IsSendableHeader(name, value)) {
      Debug::LogWarning("Web request header dropped: invalid name or value");
      continue;
    }
    if (engine::web::IsFramingHeader(name)) continue;
    // An empty value leaves the header out, the library's own one too.
    bool blank = value.find_first_not_of(" \t") == std::string::npos;
    headers_ = curl_slist_append(headers_, (name + ":" + (blank ? "" : " " + value)).c_str());
  }

  CURL* h = handle_;
  curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(h, CURLOPT_PRIVATE, this);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Authorization and Cookie headers go to the first host alone; libcurl
  // drops them when a redirect leads to another host, port or scheme.
  curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // Signals cannot carry time-outs on the transfer thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, TimeoutMs(request_.timeoutSeconds));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Tramline/" TRAMLINE_VERSION);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  // A length announced over the limit is refused before the body comes.
  if (request_.maxResponseBytes > 0)
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::size_t>(
                         request_.maxResponseBytes, std::numeric_limits<curl_off_t>::max())));
  // Verification is never switched off, for servers or proxies.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  ApplyTrust(h);
  addresses_ = HostAddressList();
  if (addresses_) curl_easy_setopt(h, CURLOPT_RESOLVE, addresses_);

  const std::string& method = request_.method;
  if (method == "POST" || method == "PUT") {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request_.body.data());
    if (method == "PUT") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
  } else if (method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (method == "DELETE") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELETE");
  }
  return true;
}

bool CurlTransfer::ShouldAbort() const { return request_.shouldAbort && request_.shouldAbort(); }

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  size_t n = size * count;
  return t->answer_.TakeHeaderLine(std::string_view(data, n)) ? n : 0;
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  size_t n = size * count;
  // Returning less than was given makes libcurl stop with a write error.
  return t->answer_.TakeBody(std::string_view(data, n)) ? n : 0;
}

int CurlTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CurlTransfer*>(self)->ShouldAbort() ? 1 : 0;
}

HttpResponse CurlTransfer::Outcome(CURLcode code) {
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    return answer_.Result(status);
  }
  if ((code == CURLE_WRITE_ERROR && answer_.overLimit()) || code == CURLE_FILESIZE_EXCEEDED) {
    if (code == CURLE_FILESIZE_EXCEEDED)
      return Failure(HttpFailure::DataProcessing,
                     "Response larger than " + std::to_string(request_.maxResponseBytes) + " bytes");
    return answer_.Result(0);
  }
  std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return Failure(HttpFailure::Connection, "Cannot connect to destination host");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Failure(HttpFailure::NameResolution, "Cannot resolve destination host");
    case CURLE_OPERATION_TIMEDOUT:
      return Failure(HttpFailure::Timeout, "Request timeout");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return Failure(HttpFailure::Connection, "Connection lost before the answer was complete");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      // The cause (an untrusted issuer, a certificate for another name, an
      // expired one, a failed handshake) is what someone fixing it needs.
      return Failure(HttpFailure::Connection, "Unable to complete SSL connection (" + detail + ")");
    case CURLE_TOO_MANY_REDIRECTS:
      return Failure(HttpFailure::Other, "Redirect limit exceeded");
    case CURLE_ABORTED_BY_CALLBACK:
      return Failure(HttpFailure::Other, "Request aborted");
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The first address was checked already, so this is where a redirect led.
      Debug::LogWarning("Web request refused: only http and https addresses are followed");
      return Failure(HttpFailure::Refused, "Unsupported protocol");
    default:
      return Failure(HttpFailure::Other, "Request failed: " + detail);
  }
}

void CurlTransfer::Finish(CURLcode code) {
  if (done_) std::exchange(done_, nullptr)(Outcome(code));
}

void CurlTransfer::FinishAborted() {
  if (done_) std::exchange(done_, nullptr)(Failure(HttpFailure::Other, "Request aborted"));
}

}  // namespace platform::desktop
