#include "platform/engine/content/SceneFileCache.h"

#include "platform/engine/content/Content.h"

namespace engine {

std::shared_ptr<const Json> SceneFileCache::Load(const std::string& fsPath, std::vector<ContentError>& errors) {
  std::string text;
  if (!ContentLoader::ReadFile(fsPath, text, errors)) {
    files_.erase(fsPath);
    return nullptr;
  }
  auto it = files_.find(fsPath);
  if (it != files_.end() && it->second.text == text) return it->second.doc;
  auto doc = std::make_shared<Json>();
  if (!ContentLoader::ParseText(text, fsPath, *doc, errors)) {
    files_.erase(fsPath);
    return nullptr;
  }
  files_[fsPath] = Parsed{std::move(text), doc};
  return doc;
}

}  // namespace engine
