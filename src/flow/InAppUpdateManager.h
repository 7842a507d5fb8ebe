#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/store/AppUpdateManager.h"

// Looks for a newer version in the store at start and downloads it in the
// background; the download is installed when the player asks for the
// restart. Only the Android store has the service: elsewhere no client is
// made and nothing is asked.
class InAppUpdateManager : public engine::Component {
 public:
  void RestartGameAfterFlexibleUpdate();
  void StartImmediateUpdate(const platform::store::AppUpdateInfo& info, const platform::store::AppUpdateOptions& options);
  bool hasClient() const { return appUpdateManager != nullptr; }

  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<InAppUpdateManager>& t);

 private:
  engine::Routine CheckForUpdate();
  std::unique_ptr<platform::store::AppUpdateManager> appUpdateManager;
};
