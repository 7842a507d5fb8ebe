#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics_sdk/Outbox.h"
#include "platform/analytics_sdk/ServiceConfig.h"
#include "platform/analytics_sdk/Uploader.h"
#include "platform/analytics_sdk/Worker.h"

namespace platform::analytics {

class RemoteConfig;

// Starts the service with the app's configuration: opens the outbox, starts
// the uploader and the worker thread. A second call replaces the running
// service (its pending completions are dropped).
void Configure(const ServiceConfig& config);
// Stops the threads and closes the outbox; everything logged stays on disk.
void Shutdown();

// The running service. Callers keep the shared pointer for the length of a
// call, so Shutdown never pulls the service from under them.
class Service {
 public:
  explicit Service(const ServiceConfig& config);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  static std::shared_ptr<Service> Current();

  const ServiceConfig& config() const { return config_; }
  // Null when the data folder could not be used.
  Outbox* outbox() { return outbox_.get(); }
  Worker& worker() { return *worker_; }
  const std::shared_ptr<RemoteConfig>& remoteConfig() const { return remoteConfig_; }

  // Writes an event of `source` ("analytics", "attribution", ...) to the
  // outbox and lets the uploader know. The id, or empty on failure.
  std::string Submit(const std::string& source, const std::string& name, nlohmann::json parameters);

  // Events not yet acknowledged by the collector, and upload attempts so far.
  std::size_t PendingEvents() const;
  int UploadAttempts() const;

 private:
  ServiceConfig config_;
  std::unique_ptr<Outbox> outbox_;
  std::unique_ptr<Uploader> uploader_;
  std::shared_ptr<Worker> worker_;
  std::shared_ptr<RemoteConfig> remoteConfig_;
};

}  // namespace platform::analytics
