#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/content/FieldCodec.h"
#include "platform/engine/core/World.h"

namespace engine {

// The parsed scene files of a world. Every load of a scene reads its file
// again, so a file changed on disk is what the next load builds, but the
// text is parsed again only when it differs from the text parsed last time:
// going back to the game scene from a level costs no parse.
class SceneFileCache final : public EngineSystem {
 public:
  // The file's JSON, or null with the problem in `errors` (as
  // ContentLoader::ParseFile words it).
  std::shared_ptr<const Json> Load(const std::string& fsPath, std::vector<ContentError>& errors);

 private:
  struct Parsed {
    std::string text;
    std::shared_ptr<const Json> doc;
  };
  std::unordered_map<std::string, Parsed> files_;
};

}  // namespace engine
