#pragma once
#include <functional>
#include <memory>

namespace platform::store {

enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };
enum class AppUpdateType { Flexible, Immediate };
enum class AppUpdateStatus { Unknown, Pending, Downloading, Downloaded, Installing, Installed, Failed, Canceled };
enum class AppUpdateErrorCode { NoError, ApiNotAvailable, UpdateUnavailable, UpdateNotAllowed, InternalError };

const char* ToString(AppUpdateErrorCode code);
const char* ToString(UpdateAvailability availability);

struct AppUpdateInfo {
  UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
  int availableVersionCode = 0;
  int updatePriority = 0;
  bool flexibleAllowed = false;
  bool immediateAllowed = false;

  bool IsUpdateTypeAllowed(AppUpdateType type) const {
    return type == AppUpdateType::Flexible ? flexibleAllowed : immediateAllowed;
  }
};

struct AppUpdateOptions {
  AppUpdateType type = AppUpdateType::Flexible;
  bool allowAssetPackDeletion = false;

  static AppUpdateOptions FlexibleAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Flexible, allowAssetPackDeletion};
  }
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Immediate, allowAssetPackDeletion};
  }
};

// The store's in-app update client. The service exists only in the Android
// store, so on the desktop Create gives no client. An Android build of this
// stand-in has no store to ask either: its client answers every request
// with ApiNotAvailable, as a phone without the store app does.
class AppUpdateManager {
 public:
  static std::unique_ptr<AppUpdateManager> Create();

  void GetAppUpdateInfo(std::function<void(AppUpdateInfo, AppUpdateErrorCode)> completion);
  void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options,
                   std::function<void(AppUpdateStatus, AppUpdateErrorCode)> completion);
  // Installs a downloaded flexible update and restarts the app.
  void CompleteUpdate(std::function<void(AppUpdateErrorCode)> completion);

 private:
  AppUpdateManager() = default;
};

}  // namespace platform::store
