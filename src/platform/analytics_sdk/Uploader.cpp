#include "platform/analytics_sdk/Uploader.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/core/Debug.h"
#include "platform/engine/web/Http.h"

namespace platform::analytics {

Uploader::Uploader(Outbox& outbox, const ServiceConfig& config) : outbox_(outbox), config_(config) {
  // A batch size of 0 would post empty arrays forever without removing anything.
  config_.batchSize = std::max<std::size_t>(1, config_.batchSize);
  config_.initialBackoffSeconds = std::max(0.001, config_.initialBackoffSeconds);
  config_.maxBackoffSeconds = std::max(config_.initialBackoffSeconds, config_.maxBackoffSeconds);
  config_.reachabilityPollSeconds = std::max(0.01, config_.reachabilityPollSeconds);
  // Started last, so the loop sees the adjusted settings and can read config_ without a lock.
  thread_ = std::thread([this] { Loop(); });
}

Uploader::~Uploader() { Stop(); }

void Uploader::Wake() {
  {
    std::lock_guard lock(mutex_);
    news_ = true;
  }
  wake_.notify_all();
}

void Uploader::Stop() {
  abandon_ = true;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int Uploader::Attempts() const {
  std::lock_guard lock(mutex_);
  return attempts_;
}

bool Uploader::Online() const { return !config_.isNetworkReachable || config_.isNetworkReachable(); }

bool Uploader::WaitFor(double seconds, bool wakeOnNews) {
  std::unique_lock lock(mutex_);
  auto until = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  wake_.wait_until(lock, until, [&] { return stopping_ || (wakeOnNews && news_); });
  news_ = false;
  return stopping_;
}

void Uploader::Backoff(double seconds) {
  if (config_.backoffSleep) {
    config_.backoffSleep(seconds);
    return;
  }
  // News do not cut a back-off short: a down collector is not hammered
  // because the game keeps logging.
  WaitFor(seconds, false);
}

void Uploader::Loop() {
  double backoff = config_.initialBackoffSeconds;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || news_ || outbox_.Size() > 0; });
      if (stopping_) return;
      news_ = false;
    }
    if (outbox_.Size() == 0) continue;
    if (!Online()) {
      if (WaitFor(config_.reachabilityPollSeconds, true)) return;
      continue;
    }

    auto batch = outbox_.Oldest(config_.batchSize);
    engine::web::HttpRequest request;
    request.method = "POST";
    request.url = config_.collectorUrl;
    request.timeoutSeconds = config_.requestTimeoutSeconds;
    request.headers = {{"Content-Type", "application/json"}};
    // Only the collector's own 2xx to this POST acknowledges the events: a
    // redirect would fetch another address without the body, and its 200
    // would drop events nobody received.
    request.followRedirects = false;
    request.shouldAbort = [this] { return abandon_.load(); };
    request.body = "[";
    std::vector<std::string> ids;
    ids.reserve(batch.size());
    for (const auto& e : batch) {
      if (!ids.empty()) request.body += ',';
      request.body += e.line;
      ids.push_back(e.id);
    }
    request.body += ']';

    {
      std::lock_guard lock(mutex_);
      ++attempts_;
    }
    auto response = engine::web::PerformBlocking(request);
    const bool delivered = response.ok() && response.status >= 200 && response.status < 300;
    if (delivered && outbox_.Remove(ids)) {
      backoff = config_.initialBackoffSeconds;
      continue;
    }
    // An outbox that cannot record the acknowledgement would resend the same
    // batch at once, so that waits like a failed upload.
    std::string reason = delivered ? "the outbox could not drop them" : response.error;
    engine::Debug::LogWarning("analytics: upload of " + std::to_string(ids.size()) + " events failed (" + reason +
                              "); next attempt in " + std::to_string(backoff) + " s");
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    Backoff(backoff);
    backoff = std::min(backoff * 2, config_.maxBackoffSeconds);
  }
}

}  // namespace platform::analytics
