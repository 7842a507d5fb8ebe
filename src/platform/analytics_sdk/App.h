#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};

const char* ToString(DependencyStatus status);

// The service's app: what a caller keeps once the dependency check passed.
class App {
 public:
  // Checks that the service can run here (on the desktop: a data folder in
  // which the outbox opened). The completion runs on the service's worker
  // thread.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion);

  // Null until the service is configured.
  static std::shared_ptr<App> DefaultInstance();

  const std::string& Name() const { return name_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

  App(std::string name, std::filesystem::path dataFolder)
      : name_(std::move(name)), dataFolder_(std::move(dataFolder)) {}

 private:
  std::string name_;
  std::filesystem::path dataFolder_;
};

}  // namespace platform::analytics
