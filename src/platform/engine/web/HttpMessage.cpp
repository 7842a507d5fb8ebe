#include "platform/engine/web/HttpMessage.h"

#include "platform/engine/core/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace engine::web {
namespace {

// A colon would end a header name early, and blanks or control characters could break up its line,
// so none may occur. Bytes from 0x7f up and an empty name fail too.
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7f || c == ':') return false;
  return true;
}

// "HTTP/1.1 404 Not Found\r\n" gives "Not Found": printable text only, at
// most kMaxReasonBytes.
std::string ReasonOf(std::string_view statusLine) {
  while (!statusLine.empty() && (statusLine.back() == '\r' || statusLine.back() == '\n'))
    statusLine.remove_suffix(1);
  auto first = statusLine.find(' ');
  if (first == std::string_view::npos) return {};
  auto second = statusLine.find(' ', first + 1);
  if (second == std::string_view::npos) return {};
  std::string reason;
  for (unsigned char c : statusLine.substr(second + 1)) {
    if (reason.size() == AnswerCollector::kMaxReasonBytes) break;
    reason += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

HttpResponse Failure(HttpFailure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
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

bool IsFramingHeader(std::string_view name) {
  std::string n = AsciiLower(name);
  return n == "content-length" || n == "transfer-encoding" || n == "connection" || n == "expect" ||
         n == "te" || n == "upgrade" || n == "keep-alive" || n == "host";
}

bool IsSendableMethod(const std::string& method) {
  return method == "GET" || method == "POST" || method == "PUT" || method == "DELETE" ||
         method == "HEAD";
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

bool AnswerCollector::TakeHeaderLine(std::string_view line) {
  if (overLimit()) return false;
  // Every answer on the way starts with its status line; the last one is
  // the answer reported.
  if (line.substr(0, 5) == "HTTP/") {
    headBytes_ = 0;
    reason_ = ReasonOf(line);
  }
  headBytes_ += line.size();
  if (headBytes_ > kMaxHeaderBytes) {
    headTooLarge_ = true;
    return false;
  }
  return true;
}

bool AnswerCollector::TakeBody(std::string_view data) {
  if (overLimit()) return false;
  if (data.size() > maxBodyBytes_ - body_.size()) {
    bodyTooLarge_ = true;
    body_.clear();
    body_.shrink_to_fit();
    return false;
  }
  body_.append(data);
  return true;
}

HttpResponse AnswerCollector::Result(long status) {
  if (bodyTooLarge_)
    return Failure(HttpFailure::DataProcessing,
                   "Response larger than " + std::to_string(maxBodyBytes_) + " bytes");
  if (headTooLarge_)
    return Failure(HttpFailure::DataProcessing,
                   "Response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes");
  HttpResponse response;
  response.status = status;
  response.body = std::move(body_);
  if (status >= 200 && status < 300) {
    response.failure = HttpFailure::None;
    return response;
  }
  std::string reason = reason_.empty() ? StandardReason(status) : reason_;
  response.failure = HttpFailure::HttpStatus;
  response.error = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
  return response;
}

}  // namespace engine::web
