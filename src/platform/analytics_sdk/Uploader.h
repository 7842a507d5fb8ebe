#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/analytics_sdk/Outbox.h"
#include "platform/analytics_sdk/ServiceConfig.h"

namespace platform::analytics {

// Sends the outbox to the collector on its own thread, one batch at a time:
// a batch is not sent again while its request is pending, and leaves the
// outbox only once the collector answered 2xx. After a failure the collector
// is left alone for a pause that doubles each time, up to a cap.
class Uploader {
 public:
  Uploader(Outbox& outbox, const ServiceConfig& config);
  ~Uploader();
  Uploader(const Uploader&) = delete;
  Uploader& operator=(const Uploader&) = delete;

  // New events are waiting.
  void Wake();
  // Gives up the request in flight (its events stay in the outbox), then returns.
  void Stop();

  // Upload attempts so far, successful or not.
  int Attempts() const;

 private:
  void Loop();
  bool Online() const;
  // Sleeps on the wake-up condition; true when stopping.
  bool WaitFor(double seconds, bool wakeOnNews);
  void Backoff(double seconds);

  Outbox& outbox_;
  ServiceConfig config_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<bool> abandon_{false};  // read by the request in flight
  bool news_ = false;
  int attempts_ = 0;
  std::thread thread_;
};

}  // namespace platform::analytics
