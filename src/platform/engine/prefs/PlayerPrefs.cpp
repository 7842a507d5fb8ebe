#include "platform/engine/prefs/PlayerPrefs.h"

#include <mutex>
#include <utility>

#include "platform/engine/core/Debug.h"

namespace engine {
namespace {

std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<PrefsStore>& CurrentStore() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}

// Holds the store lock for the whole call, so that UseStore cannot destroy a
// store while another thread is using it.
class StoreAccess {
 public:
  StoreAccess() : lock_(StoreMutex()) {
    auto& s = CurrentStore();
    if (!s) {
      Debug::LogWarning(
          "PlayerPrefs: used before a store was opened; preferences are kept in memory only");
      s = std::make_unique<MemoryPrefsStore>();
    }
  }
  PrefsStore* operator->() const { return CurrentStore().get(); }

 private:
  std::lock_guard<std::mutex> lock_;
};

template <typename T>
T GetTyped(const std::string& key, const T& defaultValue) {
  std::optional<PrefValue> v = StoreAccess()->Get(key);
  if (!v) return defaultValue;
  if (const T* typed = std::get_if<T>(&*v)) return *typed;
  return defaultValue;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return GetTyped<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return GetTyped<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetTyped<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { StoreAccess()->Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { StoreAccess()->Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  StoreAccess()->Set(key, value);
}

bool PlayerPrefs::SetAll(const PrefWrites& values) { return StoreAccess()->SetAll(values); }

bool PlayerPrefs::HasKey(const std::string& key) { return StoreAccess()->Has(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { StoreAccess()->Delete(key); }
void PlayerPrefs::DeleteAll() { StoreAccess()->DeleteAll(); }
void PlayerPrefs::Save() { StoreAccess()->Flush(); }

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  if (!store) store = std::make_unique<MemoryPrefsStore>();
  std::unique_ptr<PrefsStore> old;
  {
    std::lock_guard lock(StoreMutex());
    old = std::exchange(CurrentStore(), std::move(store));
  }
  // The old store closes outside the lock.
}

bool PlayerPrefs::OpenDefault(const std::filesystem::path& dataDir) {
  bool persistent = false;
  UseStore(OpenDataFolder(dataDir, persistent));
  return persistent;
}

std::string PlayerPrefs::StoreDescription() { return StoreAccess()->Describe(); }

}  // namespace engine
