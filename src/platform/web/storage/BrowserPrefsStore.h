#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/prefs/PrefsStore.h"

namespace platform::web {

// The player's preferences in the page's local storage, one item per key
// under a name space (the data folder's path), e.g.
// "tramline:/data/tramline|TotalCoins" = "i:120". Reads come from a copy in
// memory taken when the store opens; every write goes to the browser's
// storage in the same frame when made on the page's thread, and at the
// page's next turn when made on a worker (only the page can reach the
// storage). Each write lands whole: a write of several values is noted
// first as one journal item and applied from it, so a tab closed half-way
// completes it when the game opens next. Two tabs share the items; the
// last to write a key wins and nothing else is lost.
class BrowserPrefsStore final : public engine::PrefsStore {
 public:
  // Opens the name space; `available` is false when the browser keeps no
  // storage for the page (then values live in memory only).
  BrowserPrefsStore(std::string space, bool& available);

  std::optional<engine::PrefValue> Get(const std::string& key) override;
  bool Set(const std::string& key, const engine::PrefValue& value) override;
  bool SetAll(const engine::PrefWrites& values) override;
  bool Has(const std::string& key) override;
  bool Delete(const std::string& key) override;
  bool DeleteAll() override;
  bool Flush() override;
  std::string Describe() const override { return "browser storage \"" + space_ + "\""; }

  // How a value is written in an item ("i:3", "f:0.5", "s:text"), and read
  // back; nullopt for an item this game did not write.
  static std::string Encode(const engine::PrefValue& value);
  static std::optional<engine::PrefValue> Decode(const std::string& item);

 private:
  void Write(const std::string& opsJson);

  std::string space_;
  bool available_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, engine::PrefValue> values_;
};

}  // namespace platform::web
