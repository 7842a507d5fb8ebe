#include "platform/engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/engine/core/Debug.h"

namespace engine {
namespace {

// A function-local static is built on first use, so access during another file's static
// initialisation still finds it constructed.
std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<PrefsStore>& CurrentStore() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}

// When each key was last written, by a count of writes; everything at once
// for a DeleteAll or a new store.
struct Stamps {
  std::mutex mutex;
  uint64_t count = 0;
  uint64_t all = 0;
  std::unordered_map<std::string, uint64_t> byKey;
};
Stamps& ChangeStamps() {
  static Stamps s;
  return s;
}
void Touched(const std::string& key) {
  Stamps& s = ChangeStamps();
  std::lock_guard lock(s.mutex);
  s.byKey[key] = ++s.count;
}
void TouchedAll() {
  Stamps& s = ChangeStamps();
  std::lock_guard lock(s.mutex);
  s.all = ++s.count;
}

// Holds the store lock for the whole call, so that UseStore cannot destroy a
// store while another thread is using it.
class StoreAccess {
 public:
  // The lock is taken in the initialiser, before the store is looked at, so two threads cannot
  // both install the fallback. Values written to that fallback are not carried over when UseStore
  // replaces it.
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
  // The lock is released at the end of this statement, so the code below works on the returned
  // optional and not on the store.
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

void PlayerPrefs::SetInt(const std::string& key, int value) {
  StoreAccess()->Set(key, value);
  Touched(key);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  StoreAccess()->Set(key, value);
  Touched(key);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  StoreAccess()->Set(key, value);
  Touched(key);
}

bool PlayerPrefs::SetAll(const PrefWrites& values) {
  const bool ok = StoreAccess()->SetAll(values);
  for (const auto& [key, value] : values) Touched(key);
  return ok;
}

bool PlayerPrefs::HasKey(const std::string& key) { return StoreAccess()->Has(key); }
void PlayerPrefs::DeleteKey(const std::string& key) {
  StoreAccess()->Delete(key);
  Touched(key);
}
void PlayerPrefs::DeleteAll() {
  StoreAccess()->DeleteAll();
  TouchedAll();
}

uint64_t PlayerPrefs::ChangeStamp(const std::string& key) {
  Stamps& s = ChangeStamps();
  std::lock_guard lock(s.mutex);
  auto it = s.byKey.find(key);
  return std::max(s.all, it == s.byKey.end() ? 0 : it->second);
}
void PlayerPrefs::Save() { StoreAccess()->Flush(); }

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  if (!store) store = std::make_unique<MemoryPrefsStore>();
  std::unique_ptr<PrefsStore> old;
  {
    std::lock_guard lock(StoreMutex());
    old = std::exchange(CurrentStore(), std::move(store));
  }
  TouchedAll();
  // The old store closes outside the lock.
}

bool PlayerPrefs::OpenDefault(const std::filesystem::path& dataDir) {
  bool persistent = false;
  UseStore(OpenDataFolder(dataDir, persistent));
  return persistent;
}

std::string PlayerPrefs::StoreDescription() { return StoreAccess()->Describe(); }

}  // namespace engine
