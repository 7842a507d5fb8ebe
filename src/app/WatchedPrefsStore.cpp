/*
 * Wraps a preferences store and reports its successful writes and deletes to one observer shared
 * by the process. The inner store acts first, and the observer hears of a change only if that
 * succeeded. OpenWatchedPrefs puts the wrapper around the store the engine opens and installs it.
 */
#include "app/WatchedPrefsStore.h"

#include <mutex>

#include "platform/engine/prefs/PlayerPrefs.h"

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
  // The lock is held during the call, so SetObserver waits for a running callback. The observer
  // must not write watched preferences or set an observer itself, as the mutex is not recursive.
  std::lock_guard lock(ObserverMutex());
  if (CurrentObserver()) CurrentObserver()(key, value);
}

}  // namespace

WatchedPrefsStore::WatchedPrefsStore(std::unique_ptr<engine::PrefsStore> inner) : inner_(std::move(inner)) {
  // A null store is replaced by one in memory, so the methods can use inner_ without a check.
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
  // fallbacks; the store it gives is the one watched.
  bool persistent = false;
  auto store = engine::PlayerPrefs::OpenDataFolder(dataDir, persistent);
  engine::PlayerPrefs::UseStore(std::make_unique<WatchedPrefsStore>(std::move(store)));
}

}  // namespace app
