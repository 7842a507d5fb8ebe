#include "platform/analytics_sdk/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/engine/core/LocalFiles.h"

namespace platform::analytics {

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

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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
