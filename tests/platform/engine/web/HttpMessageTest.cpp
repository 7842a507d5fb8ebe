/*
 * Feeds canned response bytes to a ResponseParser and compares the state, error, status and body
 * it ends with, then compares the request text that BuildRequest writes. No socket is involved:
 * Feed stands for data arriving and Finish for the server closing the connection. A table of
 * ParseCase rows drives one test body, which runs a row twice, whole and split into single bytes,
 * with a new parser each time. Separate tests cover header lookup and requests built from an
 * address that ParseUrl has taken apart.
 */
#include "platform/engine/web/HttpMessage.h"

#include <gtest/gtest.h>

#include <string>

#include "Deflate.h"

namespace {

using engine::web::ResponseParser;
using State = ResponseParser::State;
using Error = ResponseParser::Error;

struct ParseCase {
  const char* name;
  std::string wire;
  // Matters most for bodies without a length: the two CloseDelimited rows differ only in this
  // flag, and end in Complete when it is true and in Body when it is false.
  bool endOfStream;  // the server closes after `wire`
  State state;
  Error error;
  // Expected to be 0 when the head never ended: TruncatedHead holds a whole 200 line and still
  // expects 0, while HeaderWithoutColon, whose blank line did arrive, expects 200.
  long status;
  // Failed rows expect an empty body even when some bytes were good, as in TruncatedLengthBody,
  // where "hello" had already come in.
  std::string body;
  // Passed to the parser when the answer belongs to a HEAD request; Content-Length: 100 is then
  // complete with no body bytes at all.
  bool head = false;
  // Low enough for short rows to cross it: 600 unpacked bytes fit, 5000 do not, and a
  // Content-Length of 5000 fails on the header alone.
  std::size_t maxBody = 1000;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of dumping the bytes
// of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Ends after the status line, not after the head, so a row has to add its own headers and the
// blank line.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
// Stays under the 1000-byte limit once unpacked. GzipCutShort keeps 12 bytes of the packed form:
// the 10-byte gzip header and two bytes of data, so the stream cannot end properly.
const std::string kHello(600, 'h');

class ResponseParserTest : public ::testing::TestWithParam<ParseCase> {};

// Each answer is read at once and a byte at a time: the network may split it anywhere.
TEST_P(ResponseParserTest, ReadsWholeAndByteByByte) {
  const auto& c = GetParam();
  for (bool bytewise : {false, true}) {
    SCOPED_TRACE(bytewise ? "byte by byte" : "whole");
    // A parser carries its state from one Feed to the next, so the two passes must not share one.
    ResponseParser parser(c.head, c.maxBody);
    if (bytewise) {
      // The view points at the loop variable and dies with this step, so a token split over
      // several calls has to be kept by the parser. Feeding also goes on after the end: the bytes
      // of "EXTRA" arrive once the answer is complete and must leave the body alone.
      for (char ch : c.wire) parser.Feed(std::string_view(&ch, 1));
    } else {
      parser.Feed(c.wire);
    }
    // Also reached by rows that have failed already; GzipLimitCountsTheUnpackedBytes expects its
    // first error, BodyTooLarge, to survive the close.
    if (c.endOfStream) parser.Finish();
    EXPECT_EQ(parser.state(), c.state);
    EXPECT_EQ(parser.error(), c.error) << parser.detail();
    EXPECT_EQ(parser.status(), c.status);
    EXPECT_EQ(parser.body(), c.body);
  }
}

// Chunk sizes are hexadecimal: "A" announces 10 bytes, and "800" announces 2048, over the limit of
// 1000. Chunked coding wins over a Content-Length of 2, and an interim 100 answer is skipped in
// favour of the 201 behind it. The lambda at the end turns the row's name into the test's name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseParserTest,
    ::testing::Values(
        ParseCase{"ContentLengthStopsAtItsEnd", kOk + "Content-Length: 5\r\n\r\nhelloEXTRA", false,
                  State::Complete, Error::None, 200, "hello"},
        ParseCase{"ChunkedWithExtensionsAndTrailers",
                  kOk + "Transfer-Encoding: chunked\r\n\r\n5;name=\"v\"\r\nhello\r\n"
                        "6 ; x\r\n world\r\n0\r\nX-Checksum: 1\r\nX-More: 2\r\n\r\n",
                  false, State::Complete, Error::None, 200, "hello world"},
        ParseCase{"ChunksWinOverContentLength",
                  kOk + "Content-Length: 2\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
                  false, State::Complete, Error::None, 200, "0123456789"},
        ParseCase{"CloseDelimitedEndsWithTheConnection", "HTTP/1.0 200 OK\r\n\r\nuntil close", true,
                  State::Complete, Error::None, 200, "until close"},
        ParseCase{"CloseDelimitedStillOpenIsNotDone", "HTTP/1.0 200 OK\r\n\r\nuntil close", false,
                  State::Body, Error::None, 200, "until close"},
        ParseCase{"ContinueBeforeTheAnswer",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
                  false, State::Complete, Error::None, 201, "ok"},
        ParseCase{"BareLineEndsAndFoldedHeader",
                  "HTTP/1.1 200 OK\nX-Long: a\n  b\nContent-Length: 3\n\nabc", false,
                  State::Complete, Error::None, 200, "abc"},
        ParseCase{"StatusWithoutReason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false,
                  State::Complete, Error::None, 404, ""},
        ParseCase{"HeadHasNoBody", kOk + "Content-Length: 100\r\n\r\n", false, State::Complete,
                  Error::None, 200, "", true},
        ParseCase{"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete,
                  Error::None, 204, ""},
        ParseCase{"NotModifiedHasNoBody", "HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n",
                  false, State::Complete, Error::None, 304, ""},
        ParseCase{"GzipBody", kOk + "Content-Encoding: gzip\r\n\r\n" + tltest::Pack(kHello), true,
                  State::Complete, Error::None, 200, kHello},
        ParseCase{"ZlibDeflateBody",
                  kOk + "Content-Encoding: deflate\r\n\r\n" + tltest::Pack(kHello, 15), true,
                  State::Complete, Error::None, 200, kHello},
        ParseCase{"RawDeflateBody",
                  kOk + "Content-Encoding: deflate\r\n\r\n" + tltest::Pack(kHello, -15), true,
                  State::Complete, Error::None, 200, kHello},
        ParseCase{"GzipLimitCountsTheUnpackedBytes",
                  kOk + "Content-Encoding: gzip\r\n\r\n" + tltest::Pack(std::string(5000, 'z')), true,
                  State::Failed, Error::BodyTooLarge, 200, ""},
        ParseCase{"GzipCutShort",
                  kOk + "Content-Encoding: gzip\r\n\r\n" + tltest::Pack(kHello).substr(0, 12), true,
                  State::Failed, Error::BadEncoding, 200, ""},
        ParseCase{"GzipCorrupt", kOk + "Content-Encoding: gzip\r\n\r\nthis is not gzip", true,
                  State::Failed, Error::BadEncoding, 200, ""},
        ParseCase{"UnaskedCoding", kOk + "Content-Encoding: br\r\n\r\nxx", true, State::Failed,
                  Error::BadEncoding, 200, ""},
        ParseCase{"HeaderTooLarge", kOk + "X-Big: " + std::string(70000, 'x') + "\r\n\r\n", false,
                  State::Failed, Error::HeaderTooLarge, 0, ""},
        ParseCase{"EndlessHeaderLine", kOk + "X-Big: " + std::string(70000, 'x'), false,
                  State::Failed, Error::HeaderTooLarge, 0, ""},
        ParseCase{"TrailersTooLarge",
                  kOk + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + std::string(70000, 't'),
                  false, State::Failed, Error::HeaderTooLarge, 200, ""},
        ParseCase{"BadChunkSize", kOk + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", false,
                  State::Failed, Error::Malformed, 200, ""},
        ParseCase{"HugeChunkSize",
                  kOk + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffffffff\r\nhello\r\n", false,
                  State::Failed, Error::Malformed, 200, ""},
        ParseCase{"ChunkWithoutLineEnd", kOk + "Transfer-Encoding: chunked\r\n\r\n2\r\nabcd", false,
                  State::Failed, Error::Malformed, 200, ""},
        ParseCase{"ChunkOverTheLimit",
                  kOk + "Transfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(2048, 'c'), false,
                  State::Failed, Error::BodyTooLarge, 200, ""},
        ParseCase{"TruncatedLengthBody", kOk + "Content-Length: 10\r\n\r\nhello", true,
                  State::Failed, Error::Truncated, 200, ""},
        ParseCase{"TruncatedChunkedBody", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
                  State::Failed, Error::Truncated, 200, ""},
        ParseCase{"TruncatedHead", "HTTP/1.1 200 OK\r\nContent-Le", true, State::Failed,
                  Error::Truncated, 0, ""},
        ParseCase{"NothingAtAll", "", true, State::Failed, Error::Truncated, 0, ""},
        ParseCase{"LengthOverTheLimit", kOk + "Content-Length: 5000\r\n\r\n", false, State::Failed,
                  Error::BodyTooLarge, 200, ""},
        ParseCase{"ConflictingLengths", kOk + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n",
                  false, State::Failed, Error::Malformed, 200, ""},
        ParseCase{"NegativeLength", kOk + "Content-Length: -1\r\n\r\n", false, State::Failed,
                  Error::Malformed, 200, ""},
        ParseCase{"UnknownTransferCoding", kOk + "Transfer-Encoding: gzip\r\n\r\nxx", false,
                  State::Failed, Error::Malformed, 200, ""},
        ParseCase{"NotHttp", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, State::Failed,
                  Error::Malformed, 0, ""},
        ParseCase{"HeaderWithoutColon", kOk + "no colon here\r\n\r\n", false, State::Failed,
                  Error::Malformed, 200, ""},
        ParseCase{"SwitchingProtocolsUnasked", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false,
                  State::Failed, Error::Malformed, 101, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ResponseParserHeaders, NamesAreCaseInsensitiveAndReasonIsKept) {
  ResponseParser parser(false, 100);
  // The name is sent in lower case and the value has spaces on both sides; the lookups below
  // expect neither to matter. Content-Length: 0 lets the answer complete without Finish.
  parser.Feed("HTTP/1.1 302 Found It\r\nlocation:  /next \r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(parser.state(), State::Complete);
  EXPECT_EQ(parser.reason(), "Found It");
  EXPECT_EQ(parser.Header("Location"), "/next");
  // An absent header reads as an empty string, not as an error.
  EXPECT_EQ(parser.Header("X-Missing"), "");
}

TEST(BuildRequest, WritesTheHeadTheClientOwnsAndTheCallersHeaders) {
  auto url = engine::web::ParseUrl("http://[::1]:8080/a?b=1").url;
  // The address is an optional, so it is checked before it is dereferenced.
  ASSERT_TRUE(url);
  // The caller's user-agent replaces the default value. Its Content-Length of 99 and its
  // Connection are ignored, because the client works these out itself: "{}" gives a length of 2.
  // X-Empty holds only a space and is left out.
  std::string wire = engine::web::BuildRequest(
      "POST", *url,
      {{"user-agent", "Probe/2"}, {"Content-Length", "99"}, {"Connection", "keep-alive"},
       {"X-Empty", " "}, {"Content-Type", "application/json"}, {"X-Line", "7"}},
      "{}");
  // Compared as one string, so the order of the headers is fixed too, and the IPv6 host must get
  // its brackets back.
  EXPECT_EQ(wire,
            "POST /a?b=1 HTTP/1.1\r\n"
            "Host: [::1]:8080\r\n"
            "User-Agent: Probe/2\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Content-Type: application/json\r\n"
            "X-Line: 7\r\n"
            "Content-Length: 2\r\n"
            "Connection: close\r\n\r\n{}");

  // The host comes out in lower case, the missing path becomes "/", and 443 is left out of Host
  // because it is the default port for https.
  auto plain = engine::web::ParseUrl("https://Example.COM:443").url;
  ASSERT_TRUE(plain);
  std::string get = engine::web::BuildRequest("GET", *plain, {}, "ignored");
  // Cuts the text at the first line end after "Host", which leaves the request line and the Host
  // line.
  EXPECT_EQ(get.substr(0, get.find("\r\n", get.find("Host"))),
            "GET / HTTP/1.1\r\nHost: example.com");
  // Only the prefix is checked, so the version behind the slash can change freely.
  EXPECT_NE(get.find("User-Agent: Tramline/"), std::string::npos);
  // A body handed to a GET is dropped, and no length is announced for it.
  EXPECT_EQ(get.find("Content-Length"), std::string::npos);
  EXPECT_EQ(get.find("ignored"), std::string::npos);
}

}  // namespace
