#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/web/ContentDecoder.h"
#include "platform/engine/web/Url.h"

namespace engine::web {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case.
bool SameHeaderName(std::string_view a, std::string_view b);

// A header the game may send: a token name and a value on one line.
bool IsSendableHeader(const std::string& name, const std::string& value);

// The request head and body as they go on the wire. The caller's headers
// replace the defaults of the same name (an empty value leaves the header
// out); the framing headers are always the client's own.
std::string BuildRequest(const std::string& method, const Url& url, const HeaderList& headers,
                         const std::string& body);

// The usual reason phrase of a status, "" for one without.
const char* StandardReason(long status);

// Reads one answer as its bytes arrive: interim 1xx answers, the status line
// and headers, then a body framed by Content-Length, chunks or the end of
// the connection (none after HEAD, 204 and 304), unpacked when gzip or
// deflate.
class ResponseParser {
 public:
  static constexpr std::size_t kMaxHeaderBytes = 64u << 10;

  enum class State { Head, Body, Complete, Failed };
  enum class Error {
    None,
    Malformed,       // not an HTTP/1.x answer, or broken framing
    HeaderTooLarge,  // the status line and headers passed kMaxHeaderBytes
    BodyTooLarge,    // the unpacked body passed maxBodyBytes
    BadEncoding,     // the body does not unpack
    Truncated,       // the connection ended before the answer did
  };

  ResponseParser(bool headRequest, std::size_t maxBodyBytes);
  ~ResponseParser();
  ResponseParser(const ResponseParser&) = delete;
  ResponseParser& operator=(const ResponseParser&) = delete;

  // Takes the next bytes off the connection.
  State Feed(std::string_view data);
  // The connection has ended: completes a body that runs to the end, and
  // fails anything else not yet complete.
  State Finish();

  State state() const { return state_; }
  Error error() const { return error_; }
  const std::string& detail() const { return detail_; }
  bool headersDone() const { return state_ == State::Body || state_ == State::Complete; }
  long status() const { return status_; }
  const std::string& reason() const { return reason_; }
  // The first value of a header (case-insensitive name), "" when absent.
  std::string Header(std::string_view name) const;
  std::string& body() { return body_; }

 private:
  enum class Framing { None, Length, Chunked, UntilClose };
  enum class ChunkStep { Size, Data, DataEnd, Trailers };

  void Run();
  bool ParseHead(std::string_view head);
  bool StartBody();
  void RunBody();
  bool TakeLine(std::size_t& pos, std::string* line);
  void Deliver(std::string_view data);
  void Complete();
  void Fail(Error error, std::string detail);

  bool headRequest_;
  std::size_t maxBodyBytes_;
  State state_ = State::Head;
  Error error_ = Error::None;
  std::string detail_;
  std::string pending_;
  std::size_t headBytes_ = 0;
  long status_ = 0;
  std::string reason_;
  HeaderList headers_;
  Framing framing_ = Framing::None;
  ChunkStep chunkStep_ = ChunkStep::Size;
  unsigned long long remaining_ = 0;
  std::unique_ptr<ContentDecoder> decoder_;
  std::string body_;
};

}  // namespace engine::web
