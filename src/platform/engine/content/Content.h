#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// An object template loaded from content/Resources (JSON tree of objects).
class Prefab : public Asset {
 public:
  Json tree;
  std::string file;
};

// Builds objects from JSON. A file is one object tree
//   {"name", "tag", "layer", "active", "transform": {"position", "rotation", "scale"},
//    "components": [{"type", "enabled", "fields": {...}}], "children": [...]}
// or a scene {"objects": [tree, ...]}. References are paths relative to the
// file's root ("." is a template's root itself), resolved once everything in
// the file exists. On any error nothing is created and every problem is
// reported.
class ContentLoader {
 public:
  // Creates the objects of a scene file into `scene`. Lifecycle calls are
  // left to the caller (World::ActivateCreated).
  static bool LoadScene(const Json& doc, const std::string& file, Scene& scene, std::vector<ContentError>& errors);
  // Creates one tree under `parent` (or as a root of the active scene).
  static GameObject* LoadTree(const Json& tree, const std::string& file, Transform* parent,
                              std::vector<ContentError>& errors);
  // Writes a live object tree as JSON; references inside it become paths.
  // A component's field is written only when it differs from its value on a
  // new component of that type, and never when flagged noSave; a copy
  // (Instantiate) leaves out the fields kept for the content tools.
  enum class SaveFor { File, Copy };
  static Json SaveTree(const GameObject* root, SaveFor purpose = SaveFor::File);

  // Reads and parses a content file; a problem is one error naming the file.
  static bool ParseFile(const std::string& fsPath, Json& out, std::vector<ContentError>& errors);
  // The two halves of ParseFile: the file's bytes (a regular file inside the
  // content folder, within the size limit), then the JSON in them.
  static bool ReadFile(const std::string& fsPath, std::string& text, std::vector<ContentError>& errors);
  static bool ParseText(std::string_view text, const std::string& file, Json& out, std::vector<ContentError>& errors);
};

// Instantiation: templates are built from their JSON; live objects are
// copied through their fields, with references inside the copy remapped to the copy.
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace engine
