#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/time/Routine.h"

namespace engine {

namespace web_detail {
struct RequestState;
}

// The answer body of a finished request. Empty while the request runs.
class DownloadHandler {
 public:
  explicit DownloadHandler(std::shared_ptr<const web_detail::RequestState> state)
      : state_(std::move(state)) {}
  const std::string& text() const;

 private:
  std::shared_ptr<const web_detail::RequestState> state_;
};

// What SendWebRequest hands back: a routine waits on it until the transfer
// has ended; isDone() can also be polled once a frame.
class WebRequestAsyncOperation {
 public:
  explicit WebRequestAsyncOperation(std::shared_ptr<const web_detail::RequestState> state)
      : state_(std::move(state)) {}
  bool isDone() const;
  // Lets a routine write `co_await request.SendWebRequest();`.
  operator WaitUntil() const;

 private:
  std::shared_ptr<const web_detail::RequestState> state_;
};

// An asynchronous web request in the shape game code expects: built with
// Get or Post, configured, then sent; the transfer runs on the web layer's
// one transfer thread beside every other request, and its outcome is read on
// the main thread once isDone(). Destroying a request that is still in
// flight abandons the transfer.
class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  // Used when timeout is 0: a probe must never hang for good.
  static constexpr double kDefaultTimeoutSeconds = 30.0;

  static WebRequest Get(std::string url);
  static WebRequest Post(std::string url, std::string body,
                         std::string contentType = "application/x-www-form-urlencoded");

  WebRequest();
  ~WebRequest();
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Seconds until the request gives up with "Request timeout"; 0 means
  // kDefaultTimeoutSeconds. Read when the request is sent.
  double timeout = 0;

  void SetRequestHeader(const std::string& name, const std::string& value);

  // Starts the transfer and returns at once. A second call does not send the
  // request again.
  WebRequestAsyncOperation SendWebRequest();
  // Abandons a transfer in flight; the request ends as a ConnectionError.
  void Abort();

  const std::string& url() const;
  const std::string& method() const;
  bool isDone() const;
  Result result() const;
  // Empty on success, otherwise e.g. "Cannot resolve destination host" or
  // "HTTP/1.1 404 Not Found".
  const std::string& error() const;
  long responseCode() const;
  DownloadHandler downloadHandler() const;

 private:
  std::shared_ptr<web_detail::RequestState> state_;
};

const char* ToString(WebRequest::Result result);

}  // namespace engine
