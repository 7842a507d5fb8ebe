// Answers from a web server as the network library hands them over: any
// header lines, any body pieces, any status. The body never passes its
// limit, a stopped answer keeps no body, and what goes into the game's
// texts and logs is printable.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/engine/web/HttpMessage.h"

namespace {

bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  if (size < 3) return 0;
  // The first byte chooses the body limit, the second the status, the third
  // how the body is cut into pieces; the rest is header lines up to an empty
  // one, then the body.
  const std::size_t limit = data[0] * 16u;
  const long status = (data[1] * 7L) % 700;
  const std::size_t piece = 1 + data[2] % 64;
  std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);

  using engine::web::AnswerCollector;
  using engine::web::HttpFailure;
  AnswerCollector answer(limit);
  bool stopped = false;
  while (!rest.empty() && !stopped) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    stopped = !answer.TakeHeaderLine(line);
    if (line == "\r\n" || line == "\n") break;
  }
  while (!rest.empty() && !stopped) {
    std::string_view chunk = rest.substr(0, piece);
    rest.remove_prefix(chunk.size());
    stopped = !answer.TakeBody(chunk);
    if (answer.body().size() > limit) std::abort();
  }
  if (stopped != answer.overLimit()) std::abort();
  if (answer.reason().size() > AnswerCollector::kMaxReasonBytes || !Printable(answer.reason()))
    std::abort();

  auto res = answer.Result(status);
  if (!Printable(res.error)) std::abort();
  if (stopped && (res.failure != HttpFailure::DataProcessing || !res.body.empty())) std::abort();
  if (!stopped && (res.failure == HttpFailure::None) != (status >= 200 && status < 300)) std::abort();
  if (res.failure == HttpFailure::HttpStatus && res.error.rfind("HTTP/1.1 ", 0) != 0) std::abort();
  if (res.ok() && !res.error.empty()) std::abort();
  return 0;
}
