/*
 * Answers whether the service can run here and hands out a small App object describing it. The
 * check reads the service's state at once on the calling thread, then posts the answer to the
 * worker, so the completion sees the status as it was at the time of the call.
 */
#include "platform/analytics_sdk/App.h"

#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Debug.h"

namespace platform::analytics {

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "UnavailableOther";
}

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
  auto service = Service::Current();
  if (!service) {
    // No worker to answer on: the app skipped Configure, a start-up bug.
    engine::Debug::LogWarning("analytics: dependency check before the service was configured");
    // Runs on the calling thread, before this method returns.
    if (completion) completion(DependencyStatus::UnavailableInvalid);
    return;
  }
  DependencyStatus status = DependencyStatus::Available;
  // The folder is tested first, so that a missing setting is told apart from a folder whose outbox
  // did not open.
  if (service->config().dataFolder.empty()) {
    status = DependencyStatus::UnavailableInvalid;
  } else if (!service->outbox()) {
    status = DependencyStatus::UnavailablePermission;
  }
  // A scripted status replaces the computed one, in either direction.
  if (auto scripted = Script::DependencyStatusOverride()) status = *scripted;
  service->worker().Post(Script::CompletionDelay(), [status, completion = std::move(completion)] {
    if (completion) completion(status);
  });
}

std::shared_ptr<App> App::DefaultInstance() {
  auto service = Service::Current();
  if (!service) return nullptr;
  // Builds a new object on every call, so compare contents rather than pointers.
  return std::make_shared<App>("default", service->config().dataFolder);
}

}  // namespace platform::analytics
