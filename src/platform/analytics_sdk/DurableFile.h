#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/core/LocalFiles.h"

namespace platform::analytics {

// Replaces `path` so that after a crash it holds either its old or its new
// contents, never a mix: a temporary beside it is written and synced, renamed
// over it, and the folder is synced so the rename itself survives.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

// The most a local file of this layer may hold; larger ones are refused
// rather than read into memory (a link to /dev/zero never ends).
inline constexpr std::size_t kMaxLocalFileBytes = engine::kMaxDataFileBytes;

// False (with the reason) when the file is missing, unreadable, not a regular
// file (a FIFO would block the open for ever) or longer than `maxBytes`.
bool ReadWholeFile(const std::filesystem::path& path, std::string& contents, std::string& error,
                   std::size_t maxBytes = kMaxLocalFileBytes);

}  // namespace platform::analytics
