#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/prefs/PrefsStore.h"

namespace engine {

// The game's key/value preferences. Each key holds one int, float or string;
// reading it as another type returns the default. Writes reach the store at
// once (the SQLite store commits each one, so a crash of the game loses
// none); Save() also puts them on disk, safe from a power cut.
// Safe to call from any thread.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  // Writes values that belong together: after a crash either all of them
  // are stored or none. False (with an error logged) when nothing was written.
  static bool SetAll(const PrefWrites& values);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
  // Changes whenever `key` may have changed (a write or delete of it, a
  // DeleteAll, another store): what reads a setting often keeps its value
  // and reads the store again only when this moved.
  static uint64_t ChangeStamp(const std::string& key);

  // Replaces the backing store (null selects a fresh memory store).
  static void UseStore(std::unique_ptr<PrefsStore> store);
  // Opens "<dataDir>/prefs.db", moving a bad file aside. When the folder
  // cannot be written, a store found there is read (the player goes on from
  // where they were) under an in-memory layer for this run's writes; with no
  // store to be had, memory alone. Either way the player is warned that
  // progress will not be saved. Returns whether the preferences are persistent.
  static bool OpenDefault(const std::filesystem::path& dataDir);
  // The store OpenDefault would install, for a caller that wraps it first.
  static std::unique_ptr<PrefsStore> OpenDataFolder(const std::filesystem::path& dataDir, bool& persistent);
  // Whether a data folder can be written; null restores the system's answer
  // (access(2)). A test replaces it where permissions do not hold (root).
  using WritableCheck = std::function<bool(const std::filesystem::path& folder)>;
  static void SetWritableCheck(WritableCheck check);
  // "memory" or the database path.
  static std::string StoreDescription();
};

}  // namespace engine
