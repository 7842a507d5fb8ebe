#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A preference value keeps the type it was written with: reading it as another
// type yields the caller's default, as the game engine's PlayerPrefs does.
using PrefValue = std::variant<int, float, std::string>;
// Values that belong together, written by SetAll.
using PrefWrites = std::vector<std::pair<std::string, PrefValue>>;

// Where PlayerPrefs keeps its values. Implementations are safe to call from
// several threads; failures are logged and reported by the return value.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual std::optional<PrefValue> Get(const std::string& key) = 0;
  virtual bool Set(const std::string& key, const PrefValue& value) = 0;
  // Writes every value or none: a crash or a kill at any moment leaves all
  // of them as they were before or all as written.
  virtual bool SetAll(const PrefWrites& values) = 0;
  virtual bool Has(const std::string& key) = 0;
  virtual bool Delete(const std::string& key) = 0;
  virtual bool DeleteAll() = 0;
  // Makes everything written so far durable. Stores that commit each write
  // have nothing left to do.
  virtual bool Flush() = 0;
  // For logs and diagnostics, e.g. "memory" or the database path.
  virtual std::string Describe() const = 0;
};

// Values live only as long as the store; for tests and as the last fallback.
class MemoryPrefsStore final : public PrefsStore {
 public:
  std::optional<PrefValue> Get(const std::string& key) override;
  bool Set(const std::string& key, const PrefValue& value) override;
  bool SetAll(const PrefWrites& values) override;
  bool Has(const std::string& key) override;
  bool Delete(const std::string& key) override;
  bool DeleteAll() override;
  bool Flush() override { return true; }
  std::string Describe() const override { return "memory"; }
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PrefValue> values_;
};

}  // namespace engine
