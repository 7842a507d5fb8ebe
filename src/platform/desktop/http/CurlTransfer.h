#pragma once
#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/web/Http.h"
#include "platform/engine/web/HttpMessage.h"

namespace platform::desktop {

// One request as a libcurl easy handle: made and checked on the caller's
// thread, then carried to its end by the transfer thread, which reports the
// outcome through the caller's completion.
class CurlTransfer {
 public:
  using Done = std::function<void(engine::web::HttpResponse)>;

  // The transfer, ready to run; null with `refused` set when the request is
  // never sent (a scheme other than http and https, a bad address or method,
  // or the library failing to start).
  static std::unique_ptr<CurlTransfer> Make(engine::web::HttpRequest request, Done done,
                                            engine::web::HttpResponse* refused);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return handle_; }
  // Whether the caller has given the request up.
  bool ShouldAbort() const;

  // Reports how the transfer ended; called once, on the transfer thread.
  void Finish(CURLcode code);
  // Reports "Request aborted" without asking the library.
  void FinishAborted();

 private:
  CurlTransfer(engine::web::HttpRequest request, Done done);
  bool Configure(engine::web::HttpResponse* refused);
  engine::web::HttpResponse Outcome(CURLcode code);

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  engine::web::HttpRequest request_;
  Done done_;
  CURL* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  curl_slist* addresses_ = nullptr;
  engine::web::AnswerCollector answer_;
  char errorBuffer_[CURL_ERROR_SIZE] = {0};
};

}  // namespace platform::desktop
