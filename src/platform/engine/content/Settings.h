#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The game's settings: content/settings.json, read once, with values looked
// up by dotted path ("connectivity.probeUrl"). Command-line flags override
// single values. A missing or malformed file, or a value of the wrong type,
// gives the caller's default with a warning.
class Settings {
 public:
  static std::string GetString(const std::string& path, const std::string& fallback);
  static float GetFloat(const std::string& path, float fallback);
  static int GetInt(const std::string& path, int fallback);
  static bool GetBool(const std::string& path, bool fallback);
  // A whole section, or null when absent.
  static nlohmann::json GetSection(const std::string& path);

  static void Override(const std::string& path, nlohmann::json value);
  // Forget everything read (tests, or after the content folder changed).
  static void Reload();
  // Use this document instead of the file (tests).
  static void UseDocument(nlohmann::json doc);
};

}  // namespace engine
