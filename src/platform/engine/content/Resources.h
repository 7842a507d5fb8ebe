#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/content/Content.h"

namespace engine {

// Finds content under content/Resources by resource path ("LEVEL/Level 7"):
// templates and JSON assets (.json) and files handled by registered loaders
// (.wav clips, ...). Paths that are absolute or contain ".." are refused.
class Resources {
 public:
  // Loaders for non-JSON assets, by C++ type: given the file system path
  // without extension, return the asset or null.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& fsPathNoExt)>;
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(LoadTyped(path, typeid(T)));
  }
  // Every asset of type T directly inside `folder`.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllTyped(folder, typeid(T)))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(t);
    return out;
  }

  static std::shared_ptr<Asset> LoadTyped(const std::string& path, std::type_index type);
  static std::vector<std::shared_ptr<Asset>> LoadAllTyped(const std::string& folder, std::type_index type);
  static bool IsSafePath(const std::string& path);
  // content/Resources on disk.
  static std::string Root();
  static void ClearCache();
  // Called as a scene is loaded in place of another. A template (its parsed
  // document) that nothing holds and that the ending scene did not ask for
  // leaves the cache: a long session keeps the levels it is playing and the
  // one before, not every level it has played. Other assets stay, as the
  // same objects.
  static void ReleaseUnusedTemplates();
  // Content errors met while loading (kept for the content check and tests).
  static const std::vector<ContentError>& errors();
};

}  // namespace engine
