#pragma once
#include <cstddef>
#include <string>

namespace platform::desktop {

// A font file mapped read-only into memory for FreeType to read from. Only
// the pages of it that drawing touches (its tables and the glyphs the game
// shows) become resident, and they are the system's cached copy of the file
// rather than a second one on the heap: a typeface is 0.4-0.8 MB, of which
// the game's texts touch a fraction.
//
// Opened as the game reads any file it is given: never blocking, and only a
// regular file no larger than the font limit (a FIFO would block, a device
// never end). The fonts are the game's own and the system's, which package
// updates replace rather than rewrite in place.
class FontFile {
 public:
  FontFile() = default;
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // False with `why` in words that follow the file's name ("is missing",
  // "is a FIFO, not a regular file", ...). An empty file opens as no bytes.
  bool Open(const std::string& path, std::string& why);

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
};

}  // namespace platform::desktop
