#include "platform/engine/core/LocalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string Size(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FileKind(unsigned statMode) {
  switch (statMode & S_IFMT) {
    case S_IFREG:
      return "a regular file";
    case S_IFDIR:
      return "a folder";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a regular file";
  }
}

bool ReadRegularFile(const fs::path& path, std::size_t maxBytes, std::string& contents, std::string& why) {
  contents.clear();
  // Non-blocking, so that opening a FIFO returns at once.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = errno == ENOENT ? "is missing" : std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "is " + FileKind(st.st_mode) + ", not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    why = "is larger than the " + Size(maxBytes) + " such a file may hold";
    ::close(fd);
    return false;
  }
  contents.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      contents.clear();
      return false;
    }
    if (n == 0) break;
    if (contents.size() + static_cast<size_t>(n) > maxBytes) {
      // It grew while it was read.
      why = "is larger than the " + Size(maxBytes) + " such a file may hold";
      ::close(fd);
      contents.clear();
      return false;
    }
    contents.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool HasLinkBelow(const fs::path& root, const fs::path& path) {
  const fs::path rel = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (rel.empty() || *rel.begin() == "..") return false;
  fs::path at = root;
  for (const auto& part : rel) {
    if (part.empty() || part == ".") continue;
    at /= part;
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

bool ReadContentFile(const fs::path& root, const fs::path& path, std::size_t maxBytes, std::string& contents,
                     std::string& why) {
  if (HasLinkBelow(root, path)) {
    contents.clear();
    why = "is a symbolic link or lies behind one; content is read only from files inside the content folder";
    return false;
  }
  return ReadRegularFile(path, maxBytes, contents, why);
}

bool ReplaceFile(const fs::path& path, std::string_view contents, std::string& why, unsigned mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = path.string() + " is " + FileKind(st.st_mode) + "; only a regular file is written over";
    return false;
  }
  // A fresh name each time, created exclusively and never through a link: a
  // file or link left at that name is never written through.
  static std::atomic<unsigned> counter{0};
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path;
    temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!ok) {
    why = "cannot write " + temp.string() + ": " + std::strerror(saved);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    why = "cannot replace " + path.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  return true;
}

}  // namespace engine
