#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace platform::analytics {

// Everything the service needs, handed over by the app at start.
struct ServiceConfig {
  // Holds the outbox, the app instance id and the local remote-config file.
  std::filesystem::path dataFolder;
  // Batches of events are POSTed here as a JSON array; empty keeps them queued.
  std::string collectorUrl;
  // Remote configuration comes from a GET of this URL (a JSON object) or, when
  // it is empty, from this file inside the data folder.
  std::string remoteConfigUrl;
  std::string remoteConfigFile = "remote_config.json";

  std::size_t batchSize = 50;
  // Pause after a failed upload, doubled per failure up to the cap (seconds).
  double initialBackoffSeconds = 2;
  double maxBackoffSeconds = 300;
  // How often an offline uploader asks the probe again (seconds).
  double reachabilityPollSeconds = 5;
  double requestTimeoutSeconds = 10;

  // Called from the service's threads; must be thread-safe. Empty means online.
  std::function<bool()> isNetworkReachable;
  // Replaces the uploader's back-off pause (seconds); tests record the pauses
  // instead of sleeping. Empty: a real wait that ends early on shutdown.
  std::function<void(double)> backoffSleep;
};

}  // namespace platform::analytics
