/*
 * Checks how ParseUrl splits an address into host, port and request target, and how
 * ResolveLocation turns a redirect's Location into the next address. Both tests walk a table and
 * name the current row in failure messages. Nothing is sent or looked up; results are compared as
 * fields or as the text from ToString.
 */
#include "platform/engine/web/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::web::ParseUrl;
using engine::web::ResolveLocation;
using engine::web::UrlProblem;

struct UrlCase {
  std::string text;
  UrlProblem problem;
  // In lower case, and without the brackets that an IPv6 address has in the text.
  std::string host;
  int port;
  // Path and query as they go into the request line: the fragment is cut off, dot segments are
  // resolved and bytes outside ASCII are percent-encoded.
  std::string target;
  bool ipLiteral;
};

TEST(Url, TakesHttpAddressesApartAndRefusesTheRest) {
  // In "/a/./b/../c" the single dot vanishes and ".." removes "b", which leaves "/a/c". Ports 0
  // and 65536 lie just outside the accepted range. Spaces and line breaks inside an address make
  // it malformed; they are not escaped.
  const UrlCase cases[] = {
      {"http://example.com", UrlProblem::None, "example.com", 80, "/", false},
      {"HTTPS://Api.Example.com/v1/x?y=1#frag", UrlProblem::None, "api.example.com", 443,
       "/v1/x?y=1", false},
      {"http://127.0.0.1:8080/probe?x=1", UrlProblem::None, "127.0.0.1", 8080, "/probe?x=1", true},
      {"https://[2001:db8::1]:8443/", UrlProblem::None, "2001:db8::1", 8443, "/", true},
      {"http://[::1]/a", UrlProblem::None, "::1", 80, "/a", true},
      {"http://host:/a", UrlProblem::None, "host", 80, "/a", false},
      {"http://host?q=1", UrlProblem::None, "host", 80, "/?q=1", false},
      {"http://host/a/./b/../c", UrlProblem::None, "host", 80, "/a/c", false},
      {"http://host/caf\xc3\xa9", UrlProblem::None, "host", 80, "/caf%C3%A9", false},
      {"ftp://127.0.0.1/file", UrlProblem::Unsupported, "", 0, "", false},
      {"file:///etc/passwd", UrlProblem::Unsupported, "", 0, "", false},
      {"127.0.0.1/probe", UrlProblem::Malformed, "", 0, "", false},
      {"mailto:someone", UrlProblem::Malformed, "", 0, "", false},
      {"http:/host/", UrlProblem::Malformed, "", 0, "", false},
      {"http:///path", UrlProblem::Malformed, "", 0, "", false},
      {"http://user:pw@host/", UrlProblem::Malformed, "", 0, "", false},
      {"http://host:0/", UrlProblem::Malformed, "", 0, "", false},
      {"http://host:65536/", UrlProblem::Malformed, "", 0, "", false},
      {"http://host:8x/", UrlProblem::Malformed, "", 0, "", false},
      {"http://[::1/", UrlProblem::Malformed, "", 0, "", false},
      {"http://[not-ip]/", UrlProblem::Malformed, "", 0, "", false},
      {"http://[::1]x/", UrlProblem::Malformed, "", 0, "", false},
      {"http://ho st/", UrlProblem::Malformed, "", 0, "", false},
      {"http://host/a b", UrlProblem::Malformed, "", 0, "", false},
      {"http://host/\r\nX: 1", UrlProblem::Malformed, "", 0, "", false},
      {"", UrlProblem::Malformed, "", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseUrl(c.text);
    EXPECT_EQ(parsed.problem, c.problem);
    // An address is present exactly when there is no problem. For refused rows the remaining
    // columns are only fillers and are not compared.
    ASSERT_EQ(parsed.url.has_value(), c.problem == UrlProblem::None);
    if (!parsed.url) continue;
    EXPECT_EQ(parsed.url->host, c.host);
    EXPECT_EQ(parsed.url->port, c.port);
    EXPECT_EQ(parsed.url->target, c.target);
    EXPECT_EQ(parsed.url->ipLiteral, c.ipLiteral);
  }
}

TEST(Url, ResolvesRedirectLocationsAgainstTheCurrentAddress) {
  auto base = ParseUrl("https://api.example.com:8443/v1/config/get?id=3").url;
  ASSERT_TRUE(base);
  // A relative name replaces the last segment and drops the query: "sibling" turns
  // /v1/config/get?id=3 into /v1/config/sibling. Surplus ".." steps stop at the root, while
  // "?id=4" keeps the path and changes just the query. "//cdn.example/y" takes over the scheme but
  // not port 8443.
  const std::pair<const char*, const char*> cases[] = {
      {"https://other.example/x", "https://other.example/x"},
      {"//cdn.example/y", "https://cdn.example/y"},
      {"/root?z=1", "https://api.example.com:8443/root?z=1"},
      {"sibling", "https://api.example.com:8443/v1/config/sibling"},
      {"../up", "https://api.example.com:8443/v1/up"},
      {"../../../../top", "https://api.example.com:8443/top"},
      {"?id=4", "https://api.example.com:8443/v1/config/get?id=4"},
      {" http://plain.example/ ", "http://plain.example/"},
  };
  for (const auto& [location, expected] : cases) {
    SCOPED_TRACE(location);
    auto next = ResolveLocation(*base, location);
    ASSERT_TRUE(next.url);
    EXPECT_EQ(next.url->ToString(), expected);
  }
  EXPECT_EQ(ResolveLocation(*base, "file:///etc/passwd").problem, UrlProblem::Unsupported);
  // An empty location is an error and does not mean the current address again.
  EXPECT_EQ(ResolveLocation(*base, "").problem, UrlProblem::Malformed);
}

}  // namespace
