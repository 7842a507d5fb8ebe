#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The most the game reads of one file, by what the file is. Each is many
// times the largest the game ships; past it a file is refused rather than
// read into memory (a link to the zero device never ends).
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;  // scenes, templates, settings
inline constexpr std::size_t kMaxScriptFileBytes = 4u << 20;    // input scripts
inline constexpr std::size_t kMaxFontFileBytes = 32u << 20;
inline constexpr std::size_t kMaxAudioFileBytes = 64u << 20;
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;  // the game's own files in the data folder

// Reads a whole regular file of at most `maxBytes` into `contents`. False,
// with `why` saying what is wrong in words that follow the file's name ("is
// missing", "is a FIFO, not a regular file", "is larger than 4 MiB"), for
// anything else: a FIFO or a device would block or never end, a folder
// reads as nothing. The open never blocks.
bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& contents,
                     std::string& why);

// As ReadRegularFile, for a file inside the content folder `root`: a
// symbolic link anywhere between the folder and the file is refused too, so
// content reads only what the content folder itself holds.
bool ReadContentFile(const std::filesystem::path& root, const std::filesystem::path& path, std::size_t maxBytes,
                     std::string& contents, std::string& why);

// Whether `path` is, or goes through, a symbolic link below `root` (which
// itself may be one).
bool HasLinkBelow(const std::filesystem::path& root, const std::filesystem::path& path);

// Replaces `path` with `contents` so that a reader, or the file after a
// crash, holds either the old contents or the new, never a mix. Only a
// regular file is replaced: a device, a FIFO or a folder at `path` is
// refused. The new contents go to a temporary file beside it, created
// exclusively and never through a link, synced, then renamed over it; the
// folder is synced so the rename lasts. False, with `why` (naming the file),
// on failure, and nothing is left behind.
bool ReplaceFile(const std::filesystem::path& path, std::string_view contents, std::string& why,
                 unsigned mode = 0644);

// Writes every byte to `fd`, retrying short writes and interruptions. False
// (errno says why) when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// Makes a rename, a new file or an unlink in `folder` last after a crash.
// Best effort: a folder that cannot be opened is left as it is.
void SyncFolder(const std::filesystem::path& folder);

// "a FIFO", "a folder", ... for a file type from stat.
std::string FileKind(unsigned statMode);

}  // namespace engine
