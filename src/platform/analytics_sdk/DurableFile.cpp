/*
 * Small POSIX helpers for files that must survive a crash. Replacing a file goes through a synced
 * temporary and a rename, followed by a sync of the folder; reading goes through size and
 * file-type checks.
 */
#include "platform/analytics_sdk/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::analytics {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked: if 60 of 100 are taken, the next round offers the
    // remaining 40.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: a folder that cannot be opened is skipped, and the caller is not told.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error) {
  std::filesystem::path tmp = path;
  // Kept in the same folder because a rename is atomic only within one file system. The name is
  // fixed, so two writers of the same path must not overlap; a leftover from a crash is simply
  // truncated.
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  // Synced before the rename, or a crash could leave the new name pointing at data that never
  // reached the disk.
  bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  // Saved now because close may change errno before the message is built.
  int saved = errno;
  ::close(fd);
  if (!ok) {
    error = "cannot write " + tmp.string() + ": " + std::strerror(saved);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& contents, std::string& error,
                   std::size_t maxBytes) {
  // Non-blocking so that a FIFO planted in the folder cannot hang the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "cannot read " + path.string() + ": not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    error = "cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  }
  contents.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + path.string() + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // The size check above saw only one moment, so the limit is enforced again while reading. A
    // file of exactly maxBytes passes.
    if (contents.size() + static_cast<size_t>(n) > maxBytes) {
      // Grew while it was being read.
      error = "cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return false;
    }
    contents.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace platform::analytics
