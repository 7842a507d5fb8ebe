#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/prefs/PrefsStore.h"

namespace engine {

// This run's writes kept in memory over a store that can only be read (a
// save in a data folder that cannot be written): the game plays on from
// where the player was, and the file below is never touched. What is
// written here is gone when the game closes.
class LayeredPrefsStore final : public PrefsStore {
 public:
  explicit LayeredPrefsStore(std::unique_ptr<PrefsStore> below);

  std::optional<PrefValue> Get(const std::string& key) override;
  bool Set(const std::string& key, const PrefValue& value) override;
  bool SetAll(const PrefWrites& values) override;
  bool Has(const std::string& key) override;
  bool Delete(const std::string& key) override;
  bool DeleteAll() override;
  bool Flush() override { return true; }
  std::string Describe() const override;

 private:
  std::unique_ptr<PrefsStore> below_;
  mutable std::mutex mutex_;
  // A key set this run holds its value; a key deleted this run holds nullopt.
  std::map<std::string, std::optional<PrefValue>> layer_;
  bool belowCleared_ = false;  // DeleteAll hid everything below
};

}  // namespace engine
