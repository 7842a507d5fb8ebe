/*
 * Unpacks a body piece by piece through one zlib stream that lives across calls. CodingOf picks
 * the coding, Write takes the pieces in order, and End tells whether the packed data reached its
 * own end. zlib is set up only in the first Write with enough bytes to choose the wrapper. The
 * limit is measured against the size of `out`, so the same string has to be passed each time.
 */
#include "platform/engine/web/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace engine::web {

struct ContentDecoder::Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    // inflateEnd may run only after inflateInit2 has succeeded, which `open` records.
    if (open) inflateEnd(&z);
  }
};

bool ContentDecoder::CodingOf(std::string_view value, Coding* coding) {
  // Blanks are removed and case is ignored, so " GZip " gives gzip; a list such as "gzip, br"
  // matches nothing.
  std::string v;
  for (char c : value)
    if (c != ' ' && c != '\t') v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (v.empty() || v == "identity") {
    *coding = Coding::Identity;
  } else if (v == "gzip" || v == "x-gzip") {
    *coding = Coding::Gzip;
  } else if (v == "deflate") {
    *coding = Coding::Deflate;
  } else {
    return false;
  }
  return true;
}

ContentDecoder::ContentDecoder(Coding coding, std::size_t maxBytes)
    : coding_(coding), maxBytes_(maxBytes), stream_(std::make_unique<Stream>()) {}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Status ContentDecoder::Write(std::string_view data, std::string& out) {
  if (coding_ == Coding::Identity) {
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 100 and 90 bytes
    // in `out`, 10 more fit and 11 are too many.
    if (data.size() > maxBytes_ - std::min(maxBytes_, out.size())) return Status::TooLarge;
    out.append(data);
    return Status::Ok;
  }
  if (data.empty() || ended_) return Status::Ok;  // bytes after the packed stream are ignored
  z_stream& z = stream_->z;
  std::string joined;
  if (!started_ && coding_ == Coding::Deflate && !lead_.empty()) {
    joined = lead_ + std::string(data);
    data = joined;
  }
  if (!started_ && coding_ == Coding::Deflate && data.size() < 2) {
    lead_.assign(data);  // the wrapper is told by its first two bytes
    return Status::Ok;
  }
  if (!started_) {
    started_ = true;
    int windowBits = 15 + 16;  // gzip wrapper
    if (coding_ == Coding::Deflate) {
      // "deflate" is meant to be zlib-wrapped, but some servers send the raw
      // stream; a zlib header is recognisable by its check bits.
      bool zlibHeader = data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0f) == 8 &&
                        ((static_cast<unsigned char>(data[0]) << 8) |
                         static_cast<unsigned char>(data[1])) % 31 == 0;
      // Bytes 0x78 0x9c pass: the low four bits are 8 and 0x789c is 30876, or 31 times 996. A
      // negative value tells zlib to expect no wrapper.
      windowBits = zlibHeader ? 15 : -15;
    }
    if (inflateInit2(&z, windowBits) != Z_OK) return Status::Corrupt;
    stream_->open = true;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buffer[16384];
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Status::Corrupt;
    std::size_t produced = sizeof buffer - z.avail_out;
    // Tested before appending, so `out` does not pass the limit even when one piece unpacks to
    // many buffers.
    if (produced > maxBytes_ - std::min(maxBytes_, out.size())) return Status::TooLarge;
    out.append(buffer, produced);
    if (rc == Z_STREAM_END) ended_ = true;
    if (rc == Z_BUF_ERROR) break;  // needs more input
  } while (!ended_ && (z.avail_in > 0 || z.avail_out == 0));
  return Status::Ok;
}

ContentDecoder::Status ContentDecoder::End() const {
  // A lone first byte never reached zlib, so the body was cut short; a body with no bytes at all
  // is accepted below.
  if (!started_ && !lead_.empty()) return Status::Corrupt;
  return coding_ == Coding::Identity || !started_ || ended_ ? Status::Ok : Status::Corrupt;
}

}  // namespace engine::web
