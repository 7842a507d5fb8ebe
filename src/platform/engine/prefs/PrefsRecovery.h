#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The name a bad preferences file is moved to: "<path>.corrupt-YYYYMMDD-HHMMSS",
// with "-N" appended when that name is taken.
std::filesystem::path CorruptPrefsPath(const std::filesystem::path& path);

// Renames the file at `path` to `aside`, and its -wal/-shm/-journal
// companions beside it: a stale journal left next to a fresh database would
// be replayed into it. False with the reason in `error` when a rename fails.
bool MovePrefsAside(const std::filesystem::path& path, const std::filesystem::path& aside, std::string& error);

}  // namespace engine
