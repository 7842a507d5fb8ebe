// Answers from a web server: any bytes, split anywhere, end in a complete
// answer, a failure or a wait for more, never with a body over the limit or
// a failed answer that keeps a body.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/engine/web/HttpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  if (size < 2) return 0;
  // The first byte chooses the request kind and the limit, the second where
  // the network splits the answer.
  const bool head = data[0] & 1;
  const std::size_t limit = (data[0] >> 1) * 64u;
  std::string_view wire(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t split = std::min<std::size_t>(data[1], wire.size());

  using engine::web::ResponseParser;
  ResponseParser parser(head, limit);
  parser.Feed(wire.substr(0, split));
  parser.Feed(wire.substr(split));
  auto state = parser.Finish();
  if (state != ResponseParser::State::Complete && state != ResponseParser::State::Failed)
    std::abort();
  if (parser.body().size() > limit) std::abort();
  if (state == ResponseParser::State::Failed &&
      (parser.error() == ResponseParser::Error::None || !parser.body().empty()))
    std::abort();
  if (state == ResponseParser::State::Complete &&
      (parser.error() != ResponseParser::Error::None || parser.status() < 200))
    std::abort();
  if (head && !parser.body().empty()) std::abort();
  return 0;
}
