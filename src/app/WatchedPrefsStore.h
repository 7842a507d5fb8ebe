#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/prefs/PrefsStore.h"

namespace app {

// A preferences store that tells an observer about every write and delete
// as it happens, then passes it on to the store it wraps. The run report
// reads the coin balance's changes from it. The observer may be called on
// any thread that writes preferences.
class WatchedPrefsStore final : public engine::PrefsStore {
 public:
  // value: what was written; nullopt for a deleted key ("" key: everything deleted).
  using Observer = std::function<void(const std::string& key, const std::optional<engine::PrefValue>& value)>;

  explicit WatchedPrefsStore(std::unique_ptr<engine::PrefsStore> inner);

  // One observer for the process; null to stop.
  static void SetObserver(Observer observer);

  std::optional<engine::PrefValue> Get(const std::string& key) override { return inner_->Get(key); }
  bool Set(const std::string& key, const engine::PrefValue& value) override;
  bool SetAll(const engine::PrefWrites& values) override;
  bool Has(const std::string& key) override { return inner_->Has(key); }
  bool Delete(const std::string& key) override;
  bool DeleteAll() override;
  bool Flush() override { return inner_->Flush(); }
  std::string Describe() const override { return inner_->Describe(); }

 private:
  std::unique_ptr<engine::PrefsStore> inner_;
};

// Opens the player's preferences in `dataDir` as PlayerPrefs::OpenDefault
// does (moving a bad file aside, falling back to memory) and installs them
// watched.
void OpenWatchedPrefs(const std::filesystem::path& dataDir);

}  // namespace app
