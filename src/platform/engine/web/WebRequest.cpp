#include "platform/engine/web/WebRequest.h"

#include "platform/engine/core/AsciiText.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>

#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"
#include "platform/engine/web/HttpMessage.h"

namespace engine {
namespace web_detail {

struct RequestState {
  // Set up on the main thread and read-only once the request is sent.
  web::HttpRequest request;

  // Set once by exchange; from then on headers are frozen and a second send is turned away.
  std::atomic<bool> sent{false};
  // Polled by the running transfer through shouldAbort, and checked before its answer is recorded.
  std::atomic<bool> aborted{false};
  std::atomic<bool> done{false};

  // Written once, by whichever of the worker or Abort() finishes first, before
  // `done` is released; read-only afterwards.
  std::mutex finishMutex;
  WebRequest::Result result = WebRequest::Result::InProgress;
  std::string error;
  long responseCode = 0;
  std::string body;

  // The first caller wins; later ones get false and change nothing. The relaxed load is enough
  // because the mutex orders the writers. The release store must stay last: a reader that sees
  // `done` then also sees the four fields written before it.
  bool Finish(WebRequest::Result r, std::string err, long code, std::string text) {
    std::lock_guard lock(finishMutex);
    if (done.load(std::memory_order_relaxed)) return false;
    result = r;
    error = std::move(err);
    responseCode = code;
    body = std::move(text);
    done.store(true, std::memory_order_release);
    return true;
  }
};

}  // namespace web_detail

namespace {

using web_detail::RequestState;

// The getters return references, so the empty case needs a string that outlives the call.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

// HttpStatus becomes ProtocolError. The transport failures, and any value not listed, end as
// ConnectionError.
WebRequest::Result ResultOf(web::HttpFailure failure) {
  switch (failure) {
    case web::HttpFailure::None:
      return WebRequest::Result::Success;
    case web::HttpFailure::HttpStatus:
      return WebRequest::Result::ProtocolError;
    case web::HttpFailure::DataProcessing:
      return WebRequest::Result::DataProcessingError;
    case web::HttpFailure::Connection:
    case web::HttpFailure::NameResolution:
    case web::HttpFailure::Timeout:
    case web::HttpFailure::Refused:
    case web::HttpFailure::Other:
      break;
  }
  return WebRequest::Result::ConnectionError;
}

bool IsWebScheme(const std::string& url) {
  auto colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = AsciiLower(url.substr(0, colon));
  return scheme == "http" || scheme == "https";
}

}  // namespace

const std::string& DownloadHandler::text() const {
  if (!state_ || !state_->done.load(std::memory_order_acquire)) return Empty();
  return state_->body;
}

// A null state, as left by sending a moved-from request, counts as done, so a routine waiting on
// it is not stuck.
bool WebRequestAsyncOperation::isDone() const {
  return !state_ || state_->done.load(std::memory_order_acquire);
}

WebRequestAsyncOperation::operator WaitUntil() const {
  // The routine keeps the transfer's state alive while it waits, even if the
  // request object goes away first (it then ends as aborted).
  return WaitUntil(
      [state = state_] { return !state || state->done.load(std::memory_order_acquire); });
}

WebRequest::WebRequest() : state_(std::make_shared<RequestState>()) {}

// Does nothing for a moved-from request. For a finished one the recorded outcome stays as it is,
// so a DownloadHandler still held keeps its text.
WebRequest::~WebRequest() { Abort(); }

WebRequest::WebRequest(WebRequest&& other) noexcept
    : timeout(other.timeout), state_(std::exchange(other.state_, nullptr)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The request being replaced loses its owner here, so its transfer is told to stop. Without
    // the self check an assignment to itself would abort its own transfer.
    Abort();
    timeout = other.timeout;
    state_ = std::exchange(other.state_, nullptr);
  }
  return *this;
}

WebRequest WebRequest::Get(std::string url) {
  WebRequest r;
  r.state_->request.method = "GET";
  r.state_->request.url = std::move(url);
  return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  WebRequest r;
  r.state_->request.method = "POST";
  r.state_->request.url = std::move(url);
  r.state_->request.body = std::move(body);
  // Going through SetRequestHeader means an unsendable content type is dropped with a warning,
  // while the request itself stays usable.
  r.SetRequestHeader("Content-Type", contentType);
  return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (!state_) return;
  if (state_->sent) {
    Debug::LogWarning("Web request header \"" + name + "\" ignored: the request is already sent");
    return;
  }
  if (!web::IsSendableHeader(name, value)) {
    Debug::LogWarning("Web request header ignored: the name or value is not a valid header");
    return;
  }
  auto& headers = state_->request.headers;
  // A repeated name replaces the earlier value and keeps the name as first written, so a header is
  // not sent twice.
  for (auto& [n, v] : headers) {
    if (web::SameHeaderName(n, name)) {
      v = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}

WebRequestAsyncOperation WebRequest::SendWebRequest() {
  if (!state_) {
    Debug::LogWarning("Web request sent after it was moved from");
    return WebRequestAsyncOperation(nullptr);
  }
  if (state_->sent.exchange(true)) {
    Debug::LogWarning("Web request already sent; it is not sent again");
    return WebRequestAsyncOperation(state_);
  }
  if (state_->aborted) {
    state_->Finish(Result::ConnectionError, "Request aborted", 0, {});
    return WebRequestAsyncOperation(state_);
  }
  // Refused on the main thread so the warning lands next to the caller's own log lines.
  if (!IsWebScheme(state_->request.url)) {
    Debug::LogWarning("Web request refused: only http and https addresses are sent");
    state_->Finish(Result::ConnectionError, "Unsupported protocol", 0, {});
    return WebRequestAsyncOperation(state_);
  }
  state_->request.timeoutSeconds = timeout > 0 ? timeout : kDefaultTimeoutSeconds;
  // The completion holds the state until the transfer ends, so the abort
  // check's pointer stays good for as long as it is asked.
  state_->request.shouldAbort = [raw = state_.get()] {
    return raw->aborted.load(std::memory_order_relaxed);
  };
  web::StartRequest(state_->request, [state = state_](web::HttpResponse response) {
    if (state->aborted) return;
    state->Finish(ResultOf(response.failure), response.ok() ? std::string() : response.error,
                  response.status, std::move(response.body));
  });
  return WebRequestAsyncOperation(state_);
}

// Raising `aborted` before reading `sent` mirrors SendWebRequest, which sets `sent` before reading
// `aborted`; whichever comes second sees the other. Finishing here frees waiting routines at once,
// while the worker ends later.
void WebRequest::Abort() {
  if (!state_) return;
  state_->aborted = true;
  if (state_->sent) state_->Finish(Result::ConnectionError, "Request aborted", 0, {});
}

const std::string& WebRequest::url() const { return state_ ? state_->request.url : Empty(); }
const std::string& WebRequest::method() const { return state_ ? state_->request.method : Empty(); }

bool WebRequest::isDone() const { return !state_ || state_->done.load(std::memory_order_acquire); }

// isDone() comes first because its acquire load is what makes the stored result readable. A
// moved-from request is done yet reports InProgress.
WebRequest::Result WebRequest::result() const {
  return isDone() && state_ ? state_->result : Result::InProgress;
}

const std::string& WebRequest::error() const {
  return isDone() && state_ ? state_->error : Empty();
}

// 0 while running, and also after an abort or a refused scheme.
long WebRequest::responseCode() const { return isDone() && state_ ? state_->responseCode : 0; }

DownloadHandler WebRequest::downloadHandler() const { return DownloadHandler(state_); }

const char* ToString(WebRequest::Result result) {
  switch (result) {
    case WebRequest::Result::InProgress:
      return "InProgress";
    case WebRequest::Result::Success:
      return "Success";
    case WebRequest::Result::ConnectionError:
      return "ConnectionError";
    case WebRequest::Result::ProtocolError:
      return "ProtocolError";
    case WebRequest::Result::DataProcessingError:
      return "DataProcessingError";
  }
  return "Unknown";
}

}  // namespace engine
