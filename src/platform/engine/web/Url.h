#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine::web {

// An http or https address taken apart for sending. Anything the web layer
// does not send (another scheme, user names in the address, a bad port,
// spaces or control characters) does not parse.
struct Url {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for IPv6, lower case
  std::uint16_t port = 0;
  std::string target;  // path and query as sent on the request line, never empty
  bool ipLiteral = false;

  bool secure() const { return scheme == "https"; }
  bool defaultPort() const { return port == (secure() ? 443 : 80); }
  // The Host header's value: brackets around IPv6, the port when not the default.
  std::string authority() const;
  // The whole address again, as a redirect's relative Location is resolved against.
  std::string ToString() const;
};

enum class UrlProblem {
  None,
  Malformed,    // not an address at all
  Unsupported,  // a well-formed scheme other than http and https
};

struct UrlParse {
  std::optional<Url> url;
  UrlProblem problem = UrlProblem::Malformed;
};

UrlParse ParseUrl(const std::string& text);

// The address a Location header names, taken relative to `base` when it has
// no scheme of its own; the result is parsed like any other address.
UrlParse ResolveLocation(const Url& base, const std::string& location);

// The scheme as written, for the log (query strings may carry keys, so never
// the whole address): "(none)" or "(invalid)" when there is no usable one.
std::string SchemeForLog(const std::string& text);

}  // namespace engine::web
