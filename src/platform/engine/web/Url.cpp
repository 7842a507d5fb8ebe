/*
 * Splits http and https addresses into a normalised Url and resolves redirect targets against the
 * address they came from. ParseUrl does all the checking: ResolveLocation only assembles an
 * absolute text and passes it on, so a redirect meets the same rules as a first request. The
 * result has a lower-case scheme and host, a definite port and a target without fragment or dot
 * segments.
 */
#include "platform/engine/web/Url.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstddef>

namespace engine::web {
namespace {

bool IsSchemeText(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "scheme" of "scheme:..." when the text starts with a scheme, else "".
std::string LeadingScheme(const std::string& text) {
  // "/a:b" has a colon but no scheme, as "/a" fails IsSchemeText, so it can still be taken as a
  // relative location.
  auto colon = text.find(':');
  if (colon == std::string::npos) return {};
  std::string s = text.substr(0, colon);
  return IsSchemeText(s) ? s : std::string();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Drops the last segment written so far, with its slash.
void PopSegment(std::string& out) {
  auto slash = out.rfind('/');
  out.erase(slash == std::string::npos ? 0 : slash);
}

// "." and ".." segments are resolved before sending, as browsers do.
std::string RemoveDotSegments(std::string in) {
  // "/a/b/../c" moves "/a" and "/b" to out; then "/../c" becomes "/c" and "/b" is popped, which
  // gives "/a/c". A ".." with nothing left to pop is dropped, so the path cannot climb above the
  // root.
  std::string out;
  while (!in.empty()) {
    if (StartsWith(in, "../")) {
      in.erase(0, 3);
    } else if (StartsWith(in, "./")) {
      in.erase(0, 2);
    } else if (StartsWith(in, "/./")) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (StartsWith(in, "/../")) {
      // Three characters go, not four: the last slash has to stay as the start of the next
      // segment.
      in.erase(0, 3);
      PopSegment(out);
    } else if (in == "/..") {
      in = "/";
      PopSegment(out);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // The search starts at 1 so that a leading slash stays with its segment.
      auto next = in.find('/', 1);
      if (next == std::string::npos) next = in.size();
      out.append(in, 0, next);
      in.erase(0, next);
    }
  }
  return out;
}

bool IsHostChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; }

UrlParse Malformed() { return {}; }

}  // namespace

std::string Url::authority() const {
  // ParseUrl stores an IPv6 host without brackets; they are put back here because its colons would
  // otherwise run into the port: "::1" with 8080 gives "[::1]:8080".
  std::string a = ipLiteral && host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!defaultPort()) a += ":" + std::to_string(port);
  return a;
}

std::string Url::ToString() const { return scheme + "://" + authority() + target; }

UrlParse ParseUrl(const std::string& text) {
  // Blanks and control characters would break the request line that the target is later written
  // into.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return Malformed();
  std::string scheme = LowerAscii(LeadingScheme(text));
  if (scheme.empty() || text.compare(scheme.size(), 3, "://") != 0) return Malformed();
  if (scheme != "http" && scheme != "https") return {std::nullopt, UrlProblem::Unsupported};

  Url url;
  url.scheme = scheme;
  std::size_t start = scheme.size() + 3;
  std::size_t end = text.find_first_of("/?#", start);
  if (end == std::string::npos) end = text.size();
  std::string authority = text.substr(start, end - start);
  // Names and passwords in the address are never sent.
  if (authority.find('@') != std::string::npos) return Malformed();

  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) return Malformed();
    url.host = LowerAscii(authority.substr(1, close - 1));
    in6_addr addr{};
    if (::inet_pton(AF_INET6, url.host.c_str(), &addr) != 1) return Malformed();
    url.ipLiteral = true;
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return Malformed();
      portText = after.substr(1);
    }
  } else {
    // An IPv6 address without brackets fails: what follows its first colon is taken as the port,
    // and a second colon is no digit.
    auto colon = authority.find(':');
    url.host = LowerAscii(authority.substr(0, colon));
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
    if (url.host.empty()) return Malformed();
    for (unsigned char c : url.host)
      if (!IsHostChar(c)) return Malformed();
    in_addr addr{};
    url.ipLiteral = ::inet_pton(AF_INET, url.host.c_str(), &addr) == 1;
  }

  if (portText.empty()) {
    url.port = url.secure() ? 443 : 80;
  } else {
    // Five digits are enough for 65535 and keep the sum far from overflow.
    if (portText.size() > 5) return Malformed();
    unsigned long port = 0;
    for (unsigned char c : portText) {
      if (!std::isdigit(c)) return Malformed();
      port = port * 10 + (c - '0');
    }
    if (port == 0 || port > 65535) return Malformed();
    url.port = static_cast<std::uint16_t>(port);
  }

  std::string rest = text.substr(end);
  rest = rest.substr(0, rest.find('#'));  // the fragment stays with the client
  // The query is split off first, so that dots and slashes inside it are left alone.
  auto query = rest.find('?');
  std::string path = RemoveDotSegments(rest.substr(0, query));
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  std::string target = path + (query == std::string::npos ? "" : rest.substr(query));
  // Bytes outside ASCII go out percent-encoded.
  static const char* hex = "0123456789ABCDEF";
  // "é" in UTF-8 becomes "%C3%A9". A "%" already there is ASCII and passes unchanged, so escapes
  // are not encoded twice.
  for (unsigned char c : target) {
    if (c < 0x80) {
      url.target += static_cast<char>(c);
    } else {
      url.target += '%';
      url.target += hex[c >> 4];
      url.target += hex[c & 15];
    }
  }
  return {std::move(url), UrlProblem::None};
}

UrlParse ResolveLocation(const Url& base, const std::string& location) {
  std::size_t b = location.find_first_not_of(" \t");
  std::size_t e = location.find_last_not_of(" \t");
  if (b == std::string::npos) return Malformed();
  std::string loc = location.substr(b, e - b + 1);
  if (!LeadingScheme(loc).empty()) return ParseUrl(loc);
  if (StartsWith(loc, "//")) return ParseUrl(base.scheme + ":" + loc);
  std::string origin = base.scheme + "://" + base.authority();
  if (loc[0] == '/') return ParseUrl(origin + loc);
  // The query is cut first, because a slash inside it would mislead the rfind below.
  std::string basePath = base.target.substr(0, base.target.find('?'));
  if (loc[0] == '?') return ParseUrl(origin + basePath + loc);
  if (loc[0] == '#') return ParseUrl(origin + base.target);
  // With the base target "/a/b?q", "c" gives "/a/c", and "../c" gives "/a/../c", which ParseUrl
  // reduces to "/c".
  return ParseUrl(origin + basePath.substr(0, basePath.rfind('/') + 1) + loc);
}

// Returns the scheme or a fixed word, so the host, path and query stay out of the log.
std::string SchemeForLog(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon > 16) return "(none)";
  std::string s = text.substr(0, colon);
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return "(invalid)";
  return s.empty() ? "(none)" : s;
}

}  // namespace engine::web
