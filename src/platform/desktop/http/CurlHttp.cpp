// The desktop's web requests: Http.h over libcurl.
#include <future>

#include "platform/desktop/http/CurlTransfer.h"
#include "platform/desktop/http/TransferThread.h"
#include "platform/engine/web/Http.h"

namespace engine::web {

bool InitializeHttp() {
  return platform::desktop::TransferThread::Instance().ok();
}

void StartRequest(HttpRequest request, std::function<void(HttpResponse)> done) {
  auto& thread = platform::desktop::TransferThread::Instance();
  HttpResponse refused;
  auto transfer = platform::desktop::CurlTransfer::Make(std::move(request), done, &refused);
  if (!transfer) {
    if (done) done(std::move(refused));
    return;
  }
  thread.Submit(std::move(transfer));
}

HttpResponse PerformBlocking(const HttpRequest& request) {
  std::promise<HttpResponse> answer;
  auto outcome = answer.get_future();
  StartRequest(request, [&answer](HttpResponse response) { answer.set_value(std::move(response)); });
  return outcome.get();
}

}  // namespace engine::web
