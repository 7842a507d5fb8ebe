/*
 * Writes the bytes of an HTTP/1.1 request and reads the answer back from pieces of any size.
 * BuildRequest merges the caller's headers into the defaults and adds the framing itself. On the
 * reading side Feed appends to pending_ and Run moves the parser on: ParseHead until a final
 * status arrives, StartBody to choose framing and decoder, then RunBody, which passes payload
 * through Deliver and the decoder into body_. Complete and Failed are end states. Finish must be
 * called when the connection ends, since only that completes a body sent without a length.
 */
#include "platform/engine/web/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace engine::web {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for the negative values a
// plain char above 0x7f may give.
std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A colon would end a header name early, and blanks or control characters could break up its line,
// so none may occur. Bytes from 0x7f up and an empty name fail too.
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7f || c == ':') return false;
  return true;
}

// Comma-separated list items, trimmed and lower case.
std::vector<std::string> ListItems(std::string_view value) {
  std::vector<std::string> items;
  // "a, ,B" gives {"a", "b"}: empty items are dropped, and an empty value gives an empty list,
  // which StartBody takes as a header that did not come.
  while (true) {
    auto comma = value.find(',');
    auto item = TrimSpace(value.substr(0, comma));
    if (!item.empty()) items.push_back(AsciiLower(item));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return items;
}

// Headers the client writes itself: how the message is framed and that the
// connection closes after one answer.
bool IsFramingHeader(std::string_view name) {
  // A caller's copy of one of these could contradict the length or the close that BuildRequest
  // writes, so it is dropped there.
  std::string n = AsciiLower(name);
  return n == "content-length" || n == "transfer-encoding" || n == "connection" ||
         n == "expect" || n == "te" || n == "upgrade" || n == "keep-alive";
}

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool IsSendableHeader(const std::string& name, const std::string& value) {
  // The length of 3 is needed to get the NUL into the search set; without it the literal would
  // stop at that character. A CR or LF in a value would start a new header line.
  return IsToken(name) && value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string BuildRequest(const std::string& method, const Url& url, const HeaderList& headers,
                         const std::string& body) {
  // For any other method the body argument is left out altogether, along with its length and type.
  const bool withBody = method == "POST" || method == "PUT";
  // This order is the order on the wire; a caller's replacement changes the value but keeps the
  // place and the spelling of the name.
  HeaderList defaults = {{"Host", url.authority()},
                         {"User-Agent", "Tramline/" TRAMLINE_VERSION},
                         {"Accept", "*/*"},
                         {"Accept-Encoding", "gzip, deflate"}};
  if (withBody) defaults.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  HeaderList extra;
  for (const auto& header : headers) {
    if (IsFramingHeader(header.first)) continue;
    auto same = std::find_if(defaults.begin(), defaults.end(),
                             [&](const auto& d) { return SameHeaderName(d.first, header.first); });
    if (same != defaults.end()) {
      // If the caller gives the same default twice, the last value wins. Repeated names outside
      // the defaults all go out, through extra.
      same->second = header.second;
    } else {
      extra.push_back(header);
    }
  }
  std::string out = method + " " + url.target + " HTTP/1.1\r\n";
  auto add = [&out](const std::string& name, const std::string& value) {
    if (TrimSpace(value).empty()) return;  // an empty value leaves the header out
    out += name + ": " + value + "\r\n";
  };
  for (const auto& [name, value] : defaults) add(name, value);
  for (const auto& [name, value] : extra) add(name, value);
  // An empty POST or PUT still announces "Content-Length: 0", which tells the server that no body
  // follows.
  if (withBody) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (withBody) out += body;
  return out;
}

const char* StandardReason(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// The parser has to be told about HEAD, because such an answer may carry a Content-Length although
// no body follows.
ResponseParser::ResponseParser(bool headRequest, std::size_t maxBodyBytes)
    : headRequest_(headRequest), maxBodyBytes_(maxBodyBytes) {}

ResponseParser::~ResponseParser() = default;

ResponseParser::State ResponseParser::Feed(std::string_view data) {
  // Both end states are final: bytes that arrive later are ignored and the result stays as it was.
  if (state_ == State::Complete || state_ == State::Failed) return state_;
  pending_.append(data);
  Run();
  return state_;
}

ResponseParser::State ResponseParser::Finish() {
  // Only a body framed by the close may end here. With a length or chunks, reaching this point in
  // Body means that bytes are missing. Complete can still fail if the packed data stops early.
  if (state_ == State::Body && framing_ == Framing::UntilClose) {
    Complete();
  } else if (state_ == State::Head || state_ == State::Body) {
    Fail(Error::Truncated, "the connection ended before the answer was complete");
  }
  return state_;
}

// An empty result can mean an absent header or one with an empty value.
std::string ResponseParser::Header(std::string_view name) const {
  for (const auto& [n, v] : headers_)
    if (SameHeaderName(n, name)) return v;
  return {};
}

void ResponseParser::Fail(Error error, std::string detail) {
  state_ = State::Failed;
  error_ = error;
  detail_ = std::move(detail);
  // Part of a body may have been unpacked already; it is dropped so that a failed answer never
  // hands out half its content.
  body_.clear();
  pending_.clear();
}

void ResponseParser::Complete() {
  // decoder_ is null for answers without a body (HEAD, 204, 304), which StartBody completes before
  // it makes one.
  if (decoder_ && decoder_->End() != ContentDecoder::Status::Ok) {
    Fail(Error::BadEncoding, "the packed body ends early");
    return;
  }
  state_ = State::Complete;
  pending_.clear();
}

void ResponseParser::Run() {
  // Each turn reads one head. Interim answers go round again, and the loop ends at a final status,
  // a failure or a lack of bytes.
  while (state_ == State::Head) {
    // An empty line before a status line is allowed and skipped.
    std::size_t lead = 0;
    while (lead < pending_.size() && (pending_[lead] == '\r' || pending_[lead] == '\n')) ++lead;
    // Skipped line ends count too, so a peer sending nothing but empty lines still reaches the
    // limit.
    headBytes_ += lead;
    pending_.erase(0, lead);
    std::size_t crlf = pending_.find("\n\r\n");
    std::size_t lf = pending_.find("\n\n");
    // The head ends after the first empty line, with or without CR. In "HTTP/1.1 200 OK\r\n\r\n"
    // the "\n\r\n" starts at 16, so end is 19. npos is the largest value, so std::min picks the
    // other match when one is absent.
    std::size_t end = std::min(crlf == std::string::npos ? crlf : crlf + 3,
                               lf == std::string::npos ? lf : lf + 2);
    if (end == std::string::npos) {
      // The limit is tested before the head is whole, or a head that never ends would grow
      // pending_ without bound.
      if (headBytes_ + pending_.size() > kMaxHeaderBytes)
        Fail(Error::HeaderTooLarge, "the answer's headers are too large");
      return;
    }
    // headBytes_ is not reset between heads, so interim answers, the final head and any chunk
    // trailers share one allowance.
    headBytes_ += end;
    if (headBytes_ > kMaxHeaderBytes) {
      Fail(Error::HeaderTooLarge, "the answer's headers are too large");
      return;
    }
    std::string head = pending_.substr(0, end);
    pending_.erase(0, end);
    if (!ParseHead(head)) return;
    if (status_ < 200) {
      if (status_ == 101) {
        Fail(Error::Malformed, "unexpected protocol switch");
        return;
      }
      headers_.clear();  // an interim answer such as 100 Continue: the real one follows
      continue;
    }
    if (!StartBody()) return;
  }
  if (state_ == State::Body) RunBody();
}

bool ResponseParser::ParseHead(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    auto nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    head.remove_prefix(nl + 1);
  }
  std::string_view statusLine = lines.empty() ? std::string_view() : lines[0];
  // "HTTP/1.x NNN reason"; the reason may be missing.
  if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." ||
      !std::isdigit(static_cast<unsigned char>(statusLine[7])) || statusLine[8] != ' ' ||
      !std::all_of(statusLine.begin() + 9, statusLine.begin() + 12,
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
      (statusLine.size() > 12 && statusLine[12] != ' ')) {
    Fail(Error::Malformed, "not an HTTP/1.x answer");
    return false;
  }
  // In "HTTP/1.1 404 Not Found" the digits are at 9 to 11 and the reason starts at 13. The check
  // above leaves exactly three digits, so std::stol cannot throw.
  status_ = std::stol(std::string(statusLine.substr(9, 3)));
  reason_ = statusLine.size() > 13 ? std::string(TrimSpace(statusLine.substr(13))) : std::string();
  // A number such as 099 passes the digit test but is no valid status.
  if (status_ < 100) {
    Fail(Error::Malformed, "not an HTTP/1.x answer");
    return false;
  }
  headers_.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) break;
    if (line[0] == ' ' || line[0] == '\t') {  // an old-style folded continuation
      if (headers_.empty()) {
        Fail(Error::Malformed, "malformed header line");
        return false;
      }
      // The fold becomes one space: "a" followed by a line "   b" gives "a b".
      headers_.back().second += " ";
      headers_.back().second += TrimSpace(line);
      continue;
    }
    auto colon = line.find(':');
    // A blank before the colon, as in "Name : x", fails IsToken and with it the whole answer.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
      Fail(Error::Malformed, "malformed header line");
      return false;
    }
    headers_.emplace_back(std::string(line.substr(0, colon)),
                          std::string(TrimSpace(line.substr(colon + 1))));
  }
  return true;
}

bool ResponseParser::StartBody() {
  // Joins repeated fields with commas, so that two separate lines are judged the same way as one
  // line with a list.
  auto joined = [this](std::string_view name) {
    std::string all;
    for (const auto& [n, v] : headers_)
      if (SameHeaderName(n, name)) all += (all.empty() ? "" : ",") + v;
    return all;
  };
  // This comes before any look at the length headers, which may describe a body that is not sent.
  if (headRequest_ || status_ == 204 || status_ == 304) {
    Complete();
    return false;
  }
  ContentDecoder::Coding coding{};
  if (!ContentDecoder::CodingOf(joined("Content-Encoding"), &coding)) {
    Fail(Error::BadEncoding, "unsupported content coding");
    return false;
  }
  decoder_ = std::make_unique<ContentDecoder>(coding, maxBodyBytes_);

  std::vector<std::string> transfer = ListItems(joined("Transfer-Encoding"));
  std::vector<std::string> lengths = ListItems(joined("Content-Length"));
  if (!transfer.empty()) {
    // Chunks decide the length even when a Content-Length came too.
    if (transfer != std::vector<std::string>{"chunked"}) {
      // "gzip, chunked" ends here as well; chunked must be the only coding.
      Fail(Error::Malformed, "unsupported transfer coding");
      return false;
    }
    framing_ = Framing::Chunked;
    chunkStep_ = ChunkStep::Size;
  } else if (!lengths.empty()) {
    // Equal repeats such as "5, 5" are accepted, differing ones are not, as the end of the body
    // would be in doubt. Eighteen digits always fit in unsigned long long, so std::stoull below
    // cannot overflow.
    for (const auto& l : lengths) {
      if (l != lengths[0] || l.size() > 18 ||
          !std::all_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Fail(Error::Malformed, "invalid Content-Length");
        return false;
      }
    }
    remaining_ = std::stoull(lengths[0]);
    // Only for an unpacked body does the announced length equal the final size. For a packed one
    // the decoder, which was given maxBodyBytes_, reports TooLarge while unpacking.
    if (coding == ContentDecoder::Coding::Identity && remaining_ > maxBodyBytes_) {
      Fail(Error::BodyTooLarge, "the answer is too large");
      return false;
    }
    framing_ = Framing::Length;
    // Completed at once, since no further bytes need arrive to trigger it.
    if (remaining_ == 0) {
      Complete();
      return false;
    }
  } else {
    framing_ = Framing::UntilClose;
  }
  state_ = State::Body;
  return true;
}

// Moves pos only when a whole line is there, so the caller can try again from the same place after
// the next Feed.
bool ResponseParser::TakeLine(std::size_t& pos, std::string* line) {
  auto nl = pending_.find('\n', pos);
  if (nl == std::string::npos) return false;
  std::size_t end = nl > pos && pending_[nl - 1] == '\r' ? nl - 1 : nl;
  line->assign(pending_, pos, end - pos);
  pos = nl + 1;
  return true;
}

void ResponseParser::Deliver(std::string_view data) {
  switch (decoder_->Write(data, body_)) {
    case ContentDecoder::Status::Ok:
      return;
    case ContentDecoder::Status::TooLarge:
      Fail(Error::BodyTooLarge, "the answer is too large");
      return;
    case ContentDecoder::Status::Corrupt:
      Fail(Error::BadEncoding, "the packed body does not unpack");
      return;
  }
}

void ResponseParser::RunBody() {
  constexpr std::size_t kMaxChunkLine = 4096;
  std::size_t pos = 0;
  std::string line;
  // Hands over what is here, up to remaining_: with 10 left and 4 available it delivers 4 and
  // leaves 6. Deliver may call Fail, which empties pending_, so state_ must be checked before pos
  // or pending_ is used again.
  auto take = [&](std::size_t available) {
    auto n = static_cast<std::size_t>(std::min<unsigned long long>(remaining_, available));
    Deliver(std::string_view(pending_).substr(pos, n));
    remaining_ -= n;
    pos += n;
  };
  bool more = true;
  while (more && state_ == State::Body) {
    std::size_t available = pending_.size() - pos;
    switch (framing_) {
      case Framing::Length:
        take(available);
        if (state_ == State::Body && remaining_ == 0) Complete();
        more = false;
        break;
      case Framing::UntilClose:
        // With no length known, everything present counts as body; Finish completes it later.
        remaining_ = available;
        take(available);
        more = false;
        break;
      case Framing::None:
        more = false;
        break;
      case Framing::Chunked:
        switch (chunkStep_) {
          case ChunkStep::Size: {
            if (!TakeLine(pos, &line)) {
              // A size line may arrive in pieces, so a missing line end is an error only once more
              // than kMaxChunkLine bytes wait.
              if (available > kMaxChunkLine) Fail(Error::Malformed, "invalid chunk size");
              more = false;
              break;
            }
            // Hex digits, then optional extensions after ';' (ignored).
            std::size_t i = 0;
            unsigned long long size = 0;
            while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
              // At most 14 digits are accepted, which keeps size below 2^56 and the multiplication
              // from overflowing. "1a" gives 1 * 16 + 10 = 26.
              if (i >= 15) break;
              int c = std::tolower(static_cast<unsigned char>(line[i]));
              size = size * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
              ++i;
            }
            std::string_view rest = TrimSpace(std::string_view(line).substr(i));
            if (i == 0 || i >= 15 || (!rest.empty() && rest[0] != ';')) {
              Fail(Error::Malformed, "invalid chunk size");
              break;
            }
            remaining_ = size;
            // A chunk of size 0 marks the end of the data; only trailer lines and an empty line
            // follow.
            chunkStep_ = size == 0 ? ChunkStep::Trailers : ChunkStep::Data;
            break;
          }
          case ChunkStep::Data:
            take(available);
            if (state_ != State::Body) break;
            if (remaining_ == 0) {
              chunkStep_ = ChunkStep::DataEnd;
            } else {
              more = false;
            }
            break;
          case ChunkStep::DataEnd:
            if (!TakeLine(pos, &line)) {
              // A lone CR may still be waiting for its LF, but two bytes without any LF cannot be
              // the line end.
              if (available >= 2) Fail(Error::Malformed, "chunk not followed by a line end");
              more = false;
              break;
            }
            if (!line.empty()) {
              Fail(Error::Malformed, "chunk not followed by a line end");
              break;
            }
            chunkStep_ = ChunkStep::Size;
            break;
          case ChunkStep::Trailers: {
            std::size_t before = pos;
            bool got = TakeLine(pos, &line);
            // Trailers draw on the same allowance as the headers; an unfinished line is counted by
            // its present size in the test below, without being added.
            headBytes_ += got ? pos - before : 0;
            if (headBytes_ + (got ? 0 : available) > kMaxHeaderBytes) {
              Fail(Error::HeaderTooLarge, "the answer's headers are too large");
              break;
            }
            if (!got) {
              more = false;
            } else if (line.empty()) {
              Complete();  // trailer fields themselves are not used
            }
            break;
          }
        }
        break;
    }
  }
  // Used bytes are removed once per run, not per chunk. After Complete or Fail pending_ is already
  // empty and pos no longer fits it.
  if (state_ == State::Body) pending_.erase(0, pos);
}

}  // namespace engine::web
