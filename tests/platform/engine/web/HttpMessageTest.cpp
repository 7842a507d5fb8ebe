#include "platform/engine/web/HttpMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::web::AnswerCollector;
using engine::web::HttpFailure;

struct AnswerCase {
  const char* name;
  std::vector<std::string> head;  // header lines, every answer on the way
  long status;
  HttpFailure failure;
  std::string error;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerCollectorTest : public ::testing::TestWithParam<AnswerCase> {};

// What the game is told of an answer comes from the last status line: the
// interim answers and the redirects on the way are not what it asked for.
TEST_P(AnswerCollectorTest, TellsTheLastAnswersStatusInTheFamiliarForm) {
  const auto& c = GetParam();
  AnswerCollector answer(100);
  for (const auto& line : c.head) ASSERT_TRUE(answer.TakeHeaderLine(line));
  ASSERT_TRUE(answer.TakeBody("body"));
  auto res = answer.Result(c.status);
  EXPECT_EQ(res.failure, c.failure);
  EXPECT_EQ(res.error, c.error);
  EXPECT_EQ(res.status, c.status);
  EXPECT_EQ(res.body, "body");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerCollectorTest,
    ::testing::Values(
        AnswerCase{"Ok", {"HTTP/1.1 200 OK\r\n", "Content-Length: 4\r\n", "\r\n"}, 200,
                   HttpFailure::None, ""},
        AnswerCase{"ReasonAsGiven", {"HTTP/1.1 404 Nowhere To Be Seen\r\n", "\r\n"}, 404,
                   HttpFailure::HttpStatus, "HTTP/1.1 404 Nowhere To Be Seen"},
        AnswerCase{"NoReasonGetsTheUsualOne", {"HTTP/2 503 \r\n", "\r\n"}, 503,
                   HttpFailure::HttpStatus, "HTTP/1.1 503 Service Unavailable"},
        AnswerCase{"NoReasonAndNoUsualOne", {"HTTP/1.1 599\r\n", "\r\n"}, 599,
                   HttpFailure::HttpStatus, "HTTP/1.1 599"},
        AnswerCase{"LastOfARedirectChain",
                   {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 302 Found\r\n",
                    "Location: /b\r\n", "\r\n", "HTTP/1.1 410 Gone Away\r\n", "\r\n"},
                   410, HttpFailure::HttpStatus, "HTTP/1.1 410 Gone Away"},
        AnswerCase{"ControlBytesAreNotLogged", {"HTTP/1.1 400 Bad\x1b[2J\x07Idea\r\n", "\r\n"},
                   400, HttpFailure::HttpStatus, "HTTP/1.1 400 Bad?[2J?Idea"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AnswerCollectorLimits, ABodyOverItsLimitIsDroppedAndReported) {
  AnswerCollector answer(10);
  EXPECT_TRUE(answer.TakeHeaderLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(answer.TakeBody("0123456789"));  // exactly the limit
  EXPECT_FALSE(answer.TakeBody("x"));
  EXPECT_TRUE(answer.overLimit());
  EXPECT_TRUE(answer.body().empty());
  EXPECT_FALSE(answer.TakeBody(""));
  auto res = answer.Result(200);
  EXPECT_EQ(res.failure, HttpFailure::DataProcessing);
  EXPECT_EQ(res.error, "Response larger than 10 bytes");
  EXPECT_TRUE(res.body.empty());
}

TEST(AnswerCollectorLimits, AHeadOverItsLimitStopsTheAnswerButEachAnswerCountsAlone) {
  const std::string big = "X-Big: " + std::string(40u << 10, 'x') + "\r\n";
  AnswerCollector chain(100);
  // Two redirects with large heads: neither is over the limit alone.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(chain.TakeHeaderLine("HTTP/1.1 302 Found\r\n"));
    EXPECT_TRUE(chain.TakeHeaderLine(big));
  }
  EXPECT_FALSE(chain.overLimit());

  AnswerCollector one(100);
  EXPECT_TRUE(one.TakeHeaderLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(one.TakeHeaderLine(big));
  EXPECT_FALSE(one.TakeHeaderLine(big));
  auto res = one.Result(200);
  EXPECT_EQ(res.failure, HttpFailure::DataProcessing);
  EXPECT_EQ(res.error, "Response headers larger than 65536 bytes");
}

TEST(HeaderHelpers, OnlyTokenNamesAndSingleLineValuesAreSent) {
  EXPECT_TRUE(engine::web::IsSendableHeader("X-Line", "7"));
  EXPECT_TRUE(engine::web::IsSendableHeader("X-Empty", ""));
  EXPECT_FALSE(engine::web::IsSendableHeader("", "v"));
  EXPECT_FALSE(engine::web::IsSendableHeader("X Bad", "v"));
  EXPECT_FALSE(engine::web::IsSendableHeader("X-Bad:", "v"));
  EXPECT_FALSE(engine::web::IsSendableHeader("X-Bad", "a\r\nX-Injected: 1"));
  EXPECT_FALSE(engine::web::IsSendableHeader("X-Bad", std::string("a\0b", 3)));
  EXPECT_TRUE(engine::web::SameHeaderName("content-TYPE", "Content-Type"));
  EXPECT_FALSE(engine::web::SameHeaderName("Content-Type", "Content-Typ"));
}

}  // namespace
