#include "app/WatchedPrefsStore.h"

#include <mutex>

#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"

namespace app {
namespace {

std::mutex& ObserverMutex() {
  static std::mutex m;
  return m;
}
WatchedPrefsStore::Observer& CurrentObserver() {
  static WatchedPrefsStore::Observer o;
  return o;
}

void Tell(const std::string& key, const std::optional<engine::PrefValue>& value) {
  std::lock_guard lock(ObserverMutex());
  if (CurrentObserver()) CurrentObserver()(key, value);
}

}  // namespace

WatchedPrefsStore::WatchedPrefsStore(std::unique_ptr<engine::PrefsStore> inner) : inner_(std::move(inner)) {
  if (!inner_) inner_ = std::make_unique<engine::MemoryPrefsStore>();
}

void WatchedPrefsStore::SetObserver(Observer observer) {
  std::lock_guard lock(ObserverMutex());
  CurrentObserver() = std::move(observer);
}

bool WatchedPrefsStore::Set(const std::string& key, const engine::PrefValue& value) {
  const bool ok = inner_->Set(key, value);
  if (ok) Tell(key, value);
  return ok;
}

bool WatchedPrefsStore::SetAll(const engine::PrefWrites& values) {
  const bool ok = inner_->SetAll(values);
  if (ok)
    for (const auto& [key, value] : values) Tell(key, value);
  return ok;
}

bool WatchedPrefsStore::Delete(const std::string& key) {
  const bool ok = inner_->Delete(key);
  if (ok) Tell(key, std::nullopt);
  return ok;
}

bool WatchedPrefsStore::DeleteAll() {
  const bool ok = inner_->DeleteAll();
  if (ok) Tell("", std::nullopt);
  return ok;
}

void OpenWatchedPrefs(const std::filesystem::path& dataDir) {
  // The default opening does the folder, the recovery of a bad file and the
  // fallback; a second connection to the same database is then watched.
  const bool persistent = engine::PlayerPrefs::OpenDefault(dataDir);
  std::unique_ptr<engine::PrefsStore> inner;
  if (persistent) {
    auto opened = engine::SqlitePrefsStore::Open(dataDir / "prefs.db");
    if (!opened.store) {
      engine::Debug::LogWarning("Preferences are not watched for the run report: " + opened.error);
      return;
    }
    inner = std::move(opened.store);
  } else {
    inner = std::make_unique<engine::MemoryPrefsStore>();
  }
  engine::PlayerPrefs::UseStore(std::make_unique<WatchedPrefsStore>(std::move(inner)));
}

}  // namespace app
