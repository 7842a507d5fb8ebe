#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/web/Http.h"

namespace engine::web {

// Header names compare without regard to case.
bool SameHeaderName(std::string_view a, std::string_view b);

// A header the game may send: a token name and a value on one line.
bool IsSendableHeader(const std::string& name, const std::string& value);

// Headers the network library writes itself (how the message is framed and
// how the connection is kept); a caller's own are left out.
bool IsFramingHeader(std::string_view name);

// GET, POST, PUT, DELETE and HEAD.
bool IsSendableMethod(const std::string& method);

// The usual reason phrase of a status, "" for one without.
const char* StandardReason(long status);

// Takes an answer in as the network library hands it over: the header lines
// of every answer on the way (interim 1xx and followed redirects too), then
// the final body, unpacked, in pieces. It keeps the last status line's reason
// phrase, holds the head and the body to their limits, and makes the
// HttpResponse the game sees.
class AnswerCollector {
 public:
  static constexpr std::size_t kMaxHeaderBytes = 64u << 10;
  // Longer reason phrases are cut; they end up in logs.
  static constexpr std::size_t kMaxReasonBytes = 128;

  explicit AnswerCollector(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

  // One header line as received, line end included. False once one answer's
  // head passes kMaxHeaderBytes: the transfer must stop.
  bool TakeHeaderLine(std::string_view line);
  // False once the body passes its limit: the transfer must stop, and what
  // came so far is dropped.
  bool TakeBody(std::string_view data);

  // Whether a limit was passed; Result() then reports which.
  bool overLimit() const { return headTooLarge_ || bodyTooLarge_; }
  const std::string& reason() const { return reason_; }
  const std::string& body() const { return body_; }

  // What the game sees of an answer with `status` that arrived whole, or of
  // the limit that stopped it: success for 2xx, otherwise the familiar
  // "HTTP/1.1 404 Not Found" form (the usual reason when the server gave
  // none).
  HttpResponse Result(long status);

 private:
  std::size_t maxBodyBytes_;
  std::size_t headBytes_ = 0;
  bool headTooLarge_ = false;
  bool bodyTooLarge_ = false;
  std::string reason_;
  std::string body_;
};

}  // namespace engine::web
