#include "platform/desktop/text/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/core/LocalFiles.h"

namespace platform::desktop {
namespace {
// What FreeType reads for an empty file: no bytes, at an address of its own.
const unsigned char kNoBytes[1] = {0};
}  // namespace

FontFile::~FontFile() {
  if (mapping_) ::munmap(mapping_, size_);
}

bool FontFile::Open(const std::string& path, std::string& why) {
  if (mapping_) ::munmap(mapping_, size_);
  mapping_ = nullptr;
  data_ = kNoBytes;
  size_ = 0;
  // Non-blocking, so that opening a FIFO returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = errno == ENOENT ? "is missing" : std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "is " + engine::FileKind(st.st_mode) + ", not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) > engine::kMaxFontFileBytes) {
    why = "is larger than the " + std::to_string(engine::kMaxFontFileBytes >> 20) + " MiB such a file may hold";
    ::close(fd);
    return false;
  }
  if (st.st_size == 0) {
    ::close(fd);
    return true;
  }
  void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  mapping_ = m;
  data_ = static_cast<const unsigned char*>(m);
  size_ = static_cast<std::size_t>(st.st_size);
  return true;
}

}  // namespace platform::desktop
