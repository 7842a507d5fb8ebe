#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine::web {

// Unpacks a gzip or deflate answer body as it arrives. The size limit counts
// the unpacked bytes, so a small packed answer cannot fill the game's memory.
class ContentDecoder {
 public:
  enum class Coding { Identity, Gzip, Deflate };
  enum class Status { Ok, Corrupt, TooLarge };

  // The coding a Content-Encoding value names; false for one we never ask for.
  static bool CodingOf(std::string_view headerValue, Coding* coding);

  ContentDecoder(Coding coding, std::size_t maxBytes);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Appends what `data` unpacks to onto `out`.
  Status Write(std::string_view data, std::string& out);
  // At the end of the body: a packed stream cut short is corrupt.
  Status End() const;

 private:
  struct Stream;
  Coding coding_;
  std::size_t maxBytes_;
  std::unique_ptr<Stream> stream_;
  std::string lead_;  // a deflate body's first byte, until the second comes
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace engine::web
