#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/locale/NumberFormat.h"

namespace engine {

// One language's texts: content/lang/<code>.json, keyed by message id.
//
//   {"language": "de", "name": "Deutsch",
//    "numbers": {"group": ".", "groupFromDigits": 4},
//    "messages": {"menu.store": "LADEN", "level.title": "LEVEL {level}"}}
//
// `name` is the language in its own words, for the settings row.
struct Catalog {
  // Far above the game's few hundred texts; a bigger file is not a catalog.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxMessageBytes = 2048;

  std::string language;
  std::string name;
  NumberFormat numbers;
  std::map<std::string, std::string, std::less<>> messages;

  // Reads what can be read of the file. Each fault goes into `problems` as
  // "<JSON path>: <reason>"; a message that is empty, too long or not a
  // text is left out (the caller shows English for it).
  static Catalog Read(const std::filesystem::path& file, std::vector<std::string>& problems);
};

}  // namespace engine
