#include "platform/engine/content/Resources.h"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

std::map<std::type_index, LoaderEntry>& Loaders() {
  static std::map<std::type_index, LoaderEntry> l;
  return l;
}

struct Cached {
  std::shared_ptr<Asset> asset;
  unsigned scene = 0;  // the scene that last asked for it
};

// By "path|type": every asset field of every object loaded looks here.
std::unordered_map<std::string, Cached>& Cache() {
  static std::unordered_map<std::string, Cached> c;
  return c;
}

// Counts the scenes loaded in place of another.
unsigned& SceneNumber() {
  static unsigned n = 0;
  return n;
}

std::vector<ContentError>& Errors() {
  static std::vector<ContentError> e;
  return e;
}

std::string ContentDir() { return Application::contentPath().string(); }

std::string StemOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Report(const ContentError& e) {
  Errors().push_back(e);
  // A damaged template stops the game working: the player hears of it in every build.
  PlayerErrors::Report(ErrorEffect::Stops, e.file, "this content cannot be loaded: " + e.path + ": " + e.reason);
}

// Returns the asset whole or not at all: one bad field discards it. For typed assets wanted is not
// compared, so callers must cast the result, as the shared_ptr field codec does with
// dynamic_pointer_cast.
std::shared_ptr<Asset> LoadJsonAsset(const std::string& path, const std::string& file, std::type_index wanted) {
  Json doc;
  std::vector<ContentError> errs;
  if (!ContentLoader::ParseFile(file, doc, errs)) {
    for (auto& e : errs) Report(e);
    return nullptr;
  }
  // A typed asset names its type; anything else is an object template.
  if (doc.is_object() && doc.contains("type") && !doc.contains("components")) {
    if (!doc["type"].is_string()) {
      Report({file, "type", "expected a type name"});
      return nullptr;
    }
    std::string typeName = doc["type"].get<std::string>();
    const TypeInfo* t = TypeRegistry::Get().Find(typeName);
    if (!t || !t->isAsset || !t->factory) {
      Report({file, "type", "unknown asset type \"" + typeName + "\""});
      return nullptr;
    }
    std::unique_ptr<Object> o = t->factory();
    // Ownership moves only after the cast succeeds, so a factory result that is no Asset is still
    // freed by o.
    auto* raw = dynamic_cast<Asset*>(o.get());
    if (!raw) return nullptr;
    o.release();
    std::shared_ptr<Asset> a(raw);
    a->SetTypeInfo(t);
    a->name = StemOf(path);
    a->path = path;
    if (doc.contains("fields")) {
      // findObject stays unset, so a {"ref": ...} field in an asset file ends in a "not found"
      // error.
      LoadContext ctx;
      ctx.file = file;
      LoadContext::Scope s(ctx, "fields");
      const Json& fields = doc["fields"];
      if (!fields.is_object()) {
        ctx.Error("expected an object of field values");
      } else {
        for (auto& [k, v] : fields.items()) {
          LoadContext::Scope s2(ctx, k);
          // Inherited fields are found too. The object is passed as an Object* turned into void*,
          // so a field's read must cast back to Object* first.
          const FieldInfo* f = t->FindField(k);
          if (!f)
            ctx.Error("unknown field of " + typeName);
          else
            f->read(static_cast<void*>(static_cast<Object*>(a.get())), v, ctx);
        }
      }
      // Has to run before the error check, since resolvers can add errors of their own.
      for (auto& r : ctx.resolvers) r();
      if (!ctx.errors.empty()) {
        for (auto& e : ctx.errors) Report(e);
        return nullptr;
      }
    }
    return a;
  }
  if (wanted != std::type_index(typeid(Prefab)) && wanted != std::type_index(typeid(Asset))) return nullptr;
  auto p = std::make_shared<Prefab>();
  p->tree = std::move(doc);
  p->file = file;
  p->name = StemOf(path);
  p->path = path;
  return p;
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  Loaders()[type] = LoaderEntry{std::move(extensions), std::move(loader)};
}

std::string Resources::Root() { return ContentDir() + "/Resources"; }

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  if (path.find('\0') != std::string::npos) return false;
  // No part between slashes may be "..". Scanned by hand: every asset
  // field of every object loaded asks.
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}

std::shared_ptr<Asset> Resources::LoadTyped(const std::string& path, std::type_index type) {
  if (!IsSafePath(path)) {
    Debug::LogWarning("Resources.Load refused the path \"" + path + "\": it must stay inside the content folder");
    return nullptr;
  }
  // The type is part of the key, so one path can hold a different asset for each type.
  std::string key = path + "|" + type.name();
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) {
    it->second.scene = SceneNumber();
    return it->second.asset;
  }

  std::string base = Root() + "/" + path;
  std::shared_ptr<Asset> result;
  auto li = Loaders().find(type);
  if (li != Loaders().end()) {
    // The extensions only decide whether to run the loader, which gets the path without one. It
    // runs at most once; if it fails, the .json file is still tried.
    for (auto& ext : li->second.extensions)
      if (fs::exists(base + ext)) {
        result = li->second.loader(base);
        if (result) {
          result->path = path;
          if (result->name.empty()) result->name = StemOf(path);
        }
        break;
      }
  }
  if (!result && fs::exists(base + ".json")) {
    result = LoadJsonAsset(path, base + ".json", type);
  }
  if (result) cache[key] = Cached{result, SceneNumber()};
  return result;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllTyped(const std::string& folder, std::type_index type) {
  std::vector<std::shared_ptr<Asset>> out;
  if (!folder.empty() && !IsSafePath(folder)) {
    Debug::LogWarning("Resources.LoadAll refused the path \"" + folder + "\"");
    return out;
  }
  fs::path dir = fs::path(Root()) / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  std::vector<std::string> stems;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) stems.push_back(e.path().stem().string());
  // unique drops only neighbours, hence the sort. Star.png and Star.json become one "Star", loaded
  // once.
  std::sort(stems.begin(), stems.end());
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  for (auto& s : stems)
    if (auto a = LoadTyped(folder.empty() ? s : folder + "/" + s, type)) out.push_back(a);
  return out;
}

// Drops a Prefab that only the cache holds and that the current scene has not asked for; other
// assets stay. A template last used in scene 0 survives the first call, which then raises the
// number to 1, and goes at the second.
void Resources::ReleaseUnusedTemplates() {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end();) {
    const bool unused = it->second.asset.use_count() == 1 && it->second.scene != SceneNumber();
    if (unused && dynamic_cast<const Prefab*>(it->second.asset.get())) it = cache.erase(it);
    else ++it;
  }
  ++SceneNumber();
}

// Assets held elsewhere live on, but a later load builds a new object. Registered loaders stay.
void Resources::ClearCache() {
  Cache().clear();
  Errors().clear();
}

const std::vector<ContentError>& Resources::errors() { return Errors(); }

// Records the failure in the referring file's context, so in LoadJsonAsset a missing nested asset
// also fails the asset that refers to it.
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, std::type_index type, LoadContext& c) {
  if (!Resources::IsSafePath(path)) {
    c.Error("asset path \"" + path + "\" leaves the content folder");
    return nullptr;
  }
  auto a = Resources::LoadTyped(path, type);
  if (!a) c.Error("asset \"" + path + "\" not found or not loadable");
  return a;
}

}  // namespace engine
