// Input scripts (docs/scripts.md): any text parses into steps or into errors
// naming the file and line.
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  auto result = app::ParseInputScript(fuzz::Text(data, size), "fuzz.script");
  for (const auto& e : result.errors)
    if (e.rfind("fuzz.script:", 0) != 0) std::abort();
  return 0;
}
