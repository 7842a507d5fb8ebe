#include "platform/analytics_sdk/Service.h"

#include <cstdlib>
#include <mutex>

#include "platform/analytics_sdk/RemoteConfig.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/ProcessState.h"

namespace platform::analytics {
namespace {

std::mutex g_mutex;
std::shared_ptr<Service> g_current;

}  // namespace

Service::Service(const ServiceConfig& config) : config_(config), worker_(Worker::Create()) {
  if (config_.dataFolder.empty()) {
    engine::Debug::LogWarning("analytics: no data folder configured; events cannot be kept");
  } else {
    outbox_ = Outbox::Open(config_.dataFolder);
  }
  const std::string& url = config_.collectorUrl;
  const bool httpUrl = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (outbox_ && httpUrl) {
    uploader_ = std::make_unique<Uploader>(*outbox_, config_);
  } else if (outbox_ && !url.empty()) {
    engine::Debug::LogWarning("analytics: the collector URL is not http or https; events stay in the outbox");
  } else if (outbox_) {
    engine::Debug::Log("analytics: no collector configured; events stay in the outbox");
  }
  remoteConfig_ = std::make_shared<RemoteConfig>(config_, worker_);
}

Service::~Service() {
  // Completions may still reach into the remote configuration: stop them
  // first, then the uploader that uses the outbox. Requests in flight are
  // given up rather than waited for.
  remoteConfig_->Abandon();
  worker_->Stop();
  uploader_.reset();
}

std::shared_ptr<Service> Service::Current() {
  std::lock_guard lock(g_mutex);
  return g_current;
}

std::string Service::Submit(const std::string& source, const std::string& name, nlohmann::json parameters) {
  if (!outbox_) {
    engine::Debug::LogWarning("analytics: no outbox; event " + name + " dropped");
    return {};
  }
  nlohmann::json record = {{"source", source}, {"name", name}, {"params", std::move(parameters)}};
  std::string id = outbox_->Append(std::move(record));
  if (!id.empty() && uploader_) uploader_->Wake();
  return id;
}

std::size_t Service::PendingEvents() const { return outbox_ ? outbox_->Size() : 0; }

int Service::UploadAttempts() const { return uploader_ ? uploader_->Attempts() : 0; }

void Configure(const ServiceConfig& config) {
  static std::once_flag exitHook;
  std::call_once(exitHook, [] {
    // The uploader may still log while it stops at exit: the log must be
    // built before the hook is registered, so that it is torn down after it.
    engine::Debug::RemoveSink(engine::Debug::AddSink([](const engine::LogLine&) {}));
    std::atexit([] { Shutdown(); });
  });
  Shutdown();
  auto service = std::make_shared<Service>(config);
  std::lock_guard lock(g_mutex);
  g_current = std::move(service);
}

// The service and its remote values belong to one game: closing the game
// stops it, and the next game configures its own.
[[maybe_unused]] const bool kServiceStops = (engine::ProcessState::ResetWhenWorldCloses(&Shutdown), true);

void Shutdown() {
  std::shared_ptr<Service> old;
  {
    std::lock_guard lock(g_mutex);
    old.swap(g_current);
  }
  // Destroyed here unless a caller still holds it mid-call; then on its return.
  old.reset();
}

}  // namespace platform::analytics
