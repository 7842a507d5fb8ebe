// The settings file: any bytes either give a document whose values are read
// with the caller's defaults, or are refused; no lookup crashes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Settings.h"

namespace {

void Walk(const engine::Json& node, const std::string& path, int depth) {
  if (!path.empty()) {
    (void)engine::Settings::GetString(path, "x");
    (void)engine::Settings::GetFloat(path, 1.f);
    (void)engine::Settings::GetInt(path, 1);
    (void)engine::Settings::GetBool(path, true);
    (void)engine::Settings::GetSection(path);
  }
  if (depth > 8 || !node.is_object()) return;
  for (const auto& [k, v] : node.items()) Walk(v, path.empty() ? k : path + "." + k, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const auto path = fuzz::WriteScratch("settings.json", data, size);
  engine::Json doc;
  std::vector<engine::ContentError> errors;
  if (!engine::ContentLoader::ParseFile(path.string(), doc, errors) || !doc.is_object()) return 0;
  engine::Settings::UseDocument(doc);
  Walk(doc, "", 0);
  // Paths the game asks for whether or not the file has them.
  for (const char* p : {"connectivity.probeUrl", "", ".", "a..b", "ads", "analytics.collectorUrl"})
    Walk(engine::Settings::GetSection(p), p, 8);
  return 0;
}
