#pragma once
#include <filesystem>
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

  // Replaces the backing store (null selects a fresh memory store).
  static void UseStore(std::unique_ptr<PrefsStore> store);
  // Opens "<dataDir>/prefs.db", moving a bad file aside; falls back to a
  // memory store, with an error logged, when no file store can be had.
  // Returns whether the preferences are persistent.
  static bool OpenDefault(const std::filesystem::path& dataDir);
  // "memory" or the database path.
  static std::string StoreDescription();
};

}  // namespace engine
