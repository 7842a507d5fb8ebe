#include "flow/InAppUpdateManager.h"

#include <memory>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

using namespace platform::store;
using engine::Debug;

namespace {
// One answer of the update service, for a routine to wait on.
struct Answer {
  bool done = false;
  bool isDone() const { return done; }
};
}  // namespace

void InAppUpdateManager::Awake() {
  if (engine::Application::platform() == engine::RuntimePlatform::Android) appUpdateManager = AppUpdateManager::Create();
}

void InAppUpdateManager::Start() {
  if (appUpdateManager) StartCoroutine(CheckForUpdate());
}

engine::Routine InAppUpdateManager::CheckForUpdate() {
  // Shared ownership lets the callback write its results even if the routine has ended before the
  // service answers.
  auto answer = std::make_shared<Answer>();
  auto info = std::make_shared<AppUpdateInfo>();
  auto error = std::make_shared<AppUpdateErrorCode>(AppUpdateErrorCode::NoError);
  appUpdateManager->GetAppUpdateInfo([answer, info, error](AppUpdateInfo i, AppUpdateErrorCode e) {
    *info = i;
    *error = e;
    // Set last, so that a routine that sees done finds info and error already filled in.
    answer->done = true;
  });
  co_await answer;
  if (*error != AppUpdateErrorCode::NoError) {
    Debug::Log(std::string("Check Update Error: ") + ToString(*error));
    co_return;
  }
  // Any answer other than UpdateAvailable ends the check here.
  if (info->updateAvailability != UpdateAvailability::UpdateAvailable) {
    Debug::Log("No Update available");
    co_return;
  }
  Debug::Log("Update Available");
  auto download = std::make_shared<Answer>();
  appUpdateManager->StartUpdate(*info, AppUpdateOptions::FlexibleAppUpdateOptions(false),
                                [download](AppUpdateStatus, AppUpdateErrorCode) { download->done = true; });
  co_await download;
  Debug::Log("Flexible Update Done");
}

void InAppUpdateManager::RestartGameAfterFlexibleUpdate() {
  if (!appUpdateManager) return Debug::LogWarning("No store update service on this device");
  // A completed install restarts the app, so only an error is left to report.
  appUpdateManager->CompleteUpdate([](AppUpdateErrorCode e) {
    if (e != AppUpdateErrorCode::NoError) Debug::LogWarning(std::string("Update Error: ") + ToString(e));
  });
}

void InAppUpdateManager::StartImmediateUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) {
  if (!appUpdateManager) return Debug::LogWarning("No store update service on this device");
  // The code is logged for every answer, so NoError shows up here as well.
  appUpdateManager->StartUpdate(info, options, [](AppUpdateStatus, AppUpdateErrorCode e) {
    Debug::Log(std::string("Immediate Update Error Code: ") + ToString(e));
  });
}

void InAppUpdateManager::Reflect(engine::TypeBuilder<InAppUpdateManager>& t) {
  t.op<&InAppUpdateManager::RestartGameAfterFlexibleUpdate>();
}

TL_REGISTER_TYPE(InAppUpdateManager)
