// Scenes and templates as the content loader reads them: any bytes either
// build a tree or are refused with errors, and the world survives either way;
// the quick JSON reader never reads a value the general parser would not.
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/JsonReader.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static bool registered = (platform::RegisterPlatformTypes(), true);
  (void)registered;
  static auto world = std::make_unique<engine::World>(std::make_unique<engine::VirtualClock>());

  // What the quick reader takes, the general parser reads to the same value.
  {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json quick;
    if (engine::ReadJson(text, quick)) {
      const engine::Json general = engine::Json::parse(text);  // throws, and so stops the run, if it refuses
      if (quick != general || quick.dump() != general.dump()) std::abort();
    }
  }

  // The file path: the same reader the game uses for content files.
  const auto path = fuzz::WriteScratch("fuzz_template.json", data, size);
  engine::Json doc;
  std::vector<engine::ContentError> errors;
  if (!engine::ContentLoader::ParseFile(path.string(), doc, errors)) return 0;

  if (doc.is_object() && doc.contains("objects")) {
    // A scene's trees, each built as a root of the running scene.
    if (doc["objects"].is_array())
      for (const auto& tree : doc["objects"]) {
        if (auto* go = engine::ContentLoader::LoadTree(tree, path.string(), nullptr, errors))
          engine::Object::DestroyImmediate(go);
      }
  } else if (auto* go = engine::ContentLoader::LoadTree(doc, path.string(), nullptr, errors)) {
    // Whatever was built can be written back and read again.
    engine::Json saved = engine::ContentLoader::SaveTree(go);
    engine::Object::DestroyImmediate(go);
    if (auto* again = engine::ContentLoader::LoadTree(saved, path.string(), nullptr, errors))
      engine::Object::DestroyImmediate(again);
  }
  world->RunFrames(1, 1.0 / 60.0);
  return 0;
}
