/*
 * Turns update codes into names and answers update calls on the spot. Create hands out a client on
 * Android and null elsewhere, so callers must check the pointer before using it. Each request on a
 * client runs its completion before returning, reports ApiNotAvailable and leaves no state behind.
 */
#include "platform/store/AppUpdateManager.h"

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

namespace platform::store {

const char* ToString(AppUpdateErrorCode code) {
  switch (code) {
    case AppUpdateErrorCode::NoError:
      return "NoError";
    case AppUpdateErrorCode::ApiNotAvailable:
      return "ApiNotAvailable";
    case AppUpdateErrorCode::UpdateUnavailable:
      return "UpdateUnavailable";
    case AppUpdateErrorCode::UpdateNotAllowed:
      return "UpdateNotAllowed";
    case AppUpdateErrorCode::InternalError:
      return "InternalError";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "InternalError";
}

const char* ToString(UpdateAvailability availability) {
  switch (availability) {
    case UpdateAvailability::Unknown:
      return "Unknown";
    case UpdateAvailability::UpdateNotAvailable:
      return "UpdateNotAvailable";
    case UpdateAvailability::UpdateAvailable:
      return "UpdateAvailable";
    case UpdateAvailability::DeveloperTriggeredUpdateInProgress:
      return "DeveloperTriggeredUpdateInProgress";
  }
  return "Unknown";
}

std::unique_ptr<AppUpdateManager> AppUpdateManager::Create() {
  if (engine::Application::platform() != engine::RuntimePlatform::Android) {
    engine::Debug::Log(std::string("In-app updates come from the Android store; no update client on ") +
                       engine::ToString(engine::Application::platform()));
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<AppUpdateManager>(new AppUpdateManager());
}

// An empty completion is skipped, because calling an empty std::function throws. The info handed
// over is default-built: availability Unknown and neither update type allowed.
void AppUpdateManager::GetAppUpdateInfo(std::function<void(AppUpdateInfo, AppUpdateErrorCode)> completion) {
  if (completion) completion(AppUpdateInfo{}, AppUpdateErrorCode::ApiNotAvailable);
}

void AppUpdateManager::StartUpdate(const AppUpdateInfo&, const AppUpdateOptions&,
                                   std::function<void(AppUpdateStatus, AppUpdateErrorCode)> completion) {
  if (completion) completion(AppUpdateStatus::Failed, AppUpdateErrorCode::ApiNotAvailable);
}

void AppUpdateManager::CompleteUpdate(std::function<void(AppUpdateErrorCode)> completion) {
  if (completion) completion(AppUpdateErrorCode::ApiNotAvailable);
}

}  // namespace platform::store
