#include "platform/analytics_sdk/DurableFile.h"

#include <string>

#include "platform/engine/core/LocalFiles.h"

namespace platform::analytics {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error) {
  return engine::ReplaceFile(path, contents, error, 0600);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& contents, std::string& error,
                   std::size_t maxBytes) {
  std::string why;
  if (engine::ReadRegularFile(path, maxBytes, contents, why)) return true;
  error = "cannot read " + path.string() + ": it " + why;
  return false;
}

}  // namespace platform::analytics
