/*
 * Picks an unused name for a bad preferences file and renames it there together with its SQLite
 * companions.
 */
#include "platform/engine/prefs/PrefsRecovery.h"

#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

fs::path CorruptPrefsPath(const fs::path& path) {
  fs::path base = path;
  base += ".corrupt-" + Timestamp();
  fs::path candidate = base;
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as taken. A second bad
  // file in the same second gets "-1", the next "-2".
  for (int n = 1; fs::symlink_status(candidate, ec).type() != fs::file_type::not_found; ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

bool MovePrefsAside(const fs::path& path, const fs::path& aside, std::string& error) {
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = "could not be moved aside to " + aside.string() + ": " + ec.message();
    return false;
  }
  // Companions keep their suffix after the new name, so they still belong to the moved database. A
  // failure here leaves the main file already moved.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path companion = path;
    companion += suffix;
    if (fs::symlink_status(companion, ec).type() == fs::file_type::not_found) continue;
    fs::path companionAside = aside;
    companionAside += suffix;
    fs::rename(companion, companionAside, ec);
    if (ec) {
      error = "could not move " + companion.string() + " aside: " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace engine
