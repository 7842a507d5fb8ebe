#include "platform/engine/content/Content.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/engine/content/JsonReader.h"
#include "platform/engine/content/TemplateCopies.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/LocalFiles.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace engine {
namespace {

struct Builder {
  static constexpr int kMaxNesting = 256;
  int depth = 0;
  LoadContext ctx;
  std::unordered_map<std::string, std::vector<GameObject*>> byPath;
  std::vector<GameObject*> roots;

  GameObject* Build(const Json& j, Transform* parent, Scene* scene, const std::string& relPath) {
    if (!j.is_object()) {
      ctx.Error("expected an object");
      return nullptr;
    }
    // One pass over the keys finds every part (and reports the unknown ones).
    static constexpr std::string_view kKeys[] = {"name",      "tag",        "layer",   "active",
                                                 "transform", "components", "children"};
    const Json* part[std::size(kKeys)] = {};
    for (auto& [k, v] : j.items()) {
      bool known = false;
      for (size_t i = 0; i < std::size(kKeys) && !known; ++i)
        if (k == kKeys[i]) {
          part[i] = &v;
          known = true;
        }
      if (!known) {
        LoadContext::Scope s(ctx, k);
        ctx.Error("unknown key");
      }
    }
    const Json *nameJ = part[0], *tagJ = part[1], *layerJ = part[2], *activeJ = part[3], *transformJ = part[4],
               *componentsJ = part[5], *childrenJ = part[6];
    std::string name = "GameObject";
    // A text name or tag (the usual case) is taken as it is; anything else
    // goes through the field reader for its error.
    if (nameJ && nameJ->is_string()) {
      name = nameJ->get_ref<const std::string&>();
    } else if (nameJ) {
      LoadContext::Scope s(ctx, "name");
      FieldCodec<std::string>::Read(name, *nameJ, ctx);
    }
    World& w = World::Get();
    GameObject* go = w.NewObject(name, parent ? nullptr : scene);
    if (parent) go->transform()->SetParent(parent, false);
    w.RegisterComponent(go->transform());
    std::string path = relPath.empty() ? name : relPath + "/" + name;
    byPath[path].push_back(go);

    if (tagJ && tagJ->is_string()) {
      go->tag = tagJ->get_ref<const std::string&>();
    } else if (tagJ) {
      LoadContext::Scope s(ctx, "tag");
      FieldCodec<std::string>::Read(go->tag, *tagJ, ctx);
    }
    if (layerJ) {
      LoadContext::Scope s(ctx, "layer");
      FieldCodec<int>::Read(go->layer, *layerJ, ctx);
    }
    if (activeJ) {
      LoadContext::Scope s(ctx, "active");
      bool a = true;
      FieldCodec<bool>::Read(a, *activeJ, ctx);
      go->SetActive(a);
    }
    if (componentsJ) {
      LoadContext::Scope s(ctx, "components");
      const Json& cs = *componentsJ;
      if (!cs.is_array()) {
        ctx.Error("expected a list of components");
      } else {
        for (size_t i = 0; i < cs.size(); ++i) BuildComponent(go, cs[i], i);
      }
    }
    // After the components: a RectTransform may have replaced the transform.
    if (transformJ) {
      LoadContext::Scope s(ctx, "transform");
      ReadTransform(go->transform(), *transformJ);
    }
    if (childrenJ) {
      LoadContext::Scope s(ctx, "children");
      const Json& ch = *childrenJ;
      if (!ch.is_array()) {
        ctx.Error("expected a list of objects");
      } else if (!ch.empty() && depth >= kMaxNesting) {
        // The reader recurses once per level; a bound keeps a hostile file
        // from overflowing the stack.
        ctx.Error("objects are nested deeper than " + std::to_string(kMaxNesting) + " levels");
      } else {
        ++depth;
        for (size_t i = 0; i < ch.size(); ++i) {
          LoadContext::Scope s2(ctx, "[" + std::to_string(i) + "]");
          Build(ch[i], go->transform(), scene, path);
        }
        --depth;
      }
    }
    return go;
  }

  // Each value starts from what the transform has now, so a key left out, or one that fails to
  // read, changes nothing.
  void ReadTransform(Transform* t, const Json& j) {
    if (!j.is_object()) return ctx.Error("expected {\"position\", \"rotation\", \"scale\"}");
    for (auto& [k, v] : j.items()) {
      LoadContext::Scope s(ctx, k);
      if (k == "position") {
        Vector3 p = t->localPosition();
        FieldCodec<Vector3>::Read(p, v, ctx);
        t->SetLocalPosition(p);
      } else if (k == "rotation") {
        Quaternion q = t->localRotation();
        FieldCodec<Quaternion>::Read(q, v, ctx);
        t->SetLocalRotation(q);
      } else if (k == "scale") {
        // A single number scales all axes alike: 2 gives (2, 2, 2).
        Vector3 sc = t->localScale();
        if (v.is_number())
          sc = Vector3::one() * v.get<float>();
        else
          FieldCodec<Vector3>::Read(sc, v, ctx);
        t->SetLocalScale(sc);
      } else {
        ctx.Error("unknown key");
      }
    }
  }

  void BuildComponent(GameObject* go, const Json& j, size_t index) {
    std::string typeName;
    if (j.is_object()) {
      auto t = j.find("type");
      if (t != j.end() && t->is_string()) typeName = t->get<std::string>();
    }
    LoadContext::Scope s(ctx, "[" + std::to_string(index) + "]" + (typeName.empty() ? "" : "(" + typeName + ")"));
    if (typeName.empty()) return ctx.Error("a component needs a \"type\"");
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || !type->isComponent)
      return ctx.Error("unknown component type \"" + typeName + "\" (a component registers with TL_REGISTER_TYPE(" +
                       typeName + ") beside its definition)");
    Component* c = nullptr;
    if (type->isTransform) {
      std::unique_ptr<Object> o = type->factory();
      auto* t = dynamic_cast<Transform*>(o.get());
      if (!t) return ctx.Error("\"" + typeName + "\" cannot be created");
      o.release();
      t->SetTypeInfo(type);
      go->ReplaceTransform(std::unique_ptr<Transform>(t));
      c = t;
    } else {
      c = go->AddComponent(*type);
      if (!c) return ctx.Error("\"" + typeName + "\" cannot be created");
    }
    const Json* fieldsJ = nullptr;
    for (auto& [k, v] : j.items()) {
      if (k == "type") continue;
      if (k == "fields") {
        fieldsJ = &v;
        continue;
      }
      if (k == "enabled") {
        LoadContext::Scope s2(ctx, "enabled");
        bool e = true;
        FieldCodec<bool>::Read(e, v, ctx);
        c->SetEnabled(e);
        continue;
      }
      LoadContext::Scope s2(ctx, k);
      ctx.Error("unknown key");
    }
    if (fieldsJ) {
      LoadContext::Scope s2(ctx, "fields");
      const Json& fs = *fieldsJ;
      if (!fs.is_object()) return ctx.Error("expected an object of field values");
      for (auto& [k, v] : fs.items()) {
        LoadContext::Scope s3(ctx, k);
        const FieldInfo* f = type->FindField(k);
        if (!f) {
          ctx.Error("unknown field of " + typeName);
          continue;
        }
        f->read(static_cast<void*>(static_cast<Object*>(c)), v, ctx);
      }
    }
  }

  // Paths in a template are relative to its root ("." is the root); in a
  // scene they start with a root object's name.
  void SetUpLookup(bool isTemplate) {
    // Runs during Finish, when `roots` and `byPath` are filled. In a template whose root is
    // "Door", "." becomes "Door" and "Hinge" becomes "Door/Hinge"; a scene path is used as
    // written.
    ctx.findObject = [this, isTemplate](const std::string& raw, std::string& err) -> GameObject* {
      std::string key;
      if (isTemplate) {
        std::string rootName = roots.empty() ? "" : roots.front()->name;
        key = (raw.empty() || raw == ".") ? rootName : rootName + "/" + raw;
      } else {
        key = raw;
      }
      auto it = byPath.find(key);
      if (it == byPath.end() || it->second.empty()) {
        err = "no object at this path";
        return nullptr;
      }
      // Picking one of several matches would make the reference depend on file order, so it is
      // refused.
      if (it->second.size() > 1) {
        err = "two or more objects share this path";
        return nullptr;
      }
      return it->second.front();
    };
  }

  // Call this once, after SetUpLookup. It returns true only if neither building nor resolving
  // recorded an error; otherwise the errors are added to the caller's list and the new objects are
  // destroyed.
  bool Finish(std::vector<ContentError>& errors) {
    // Counting by index keeps the loop valid even if a resolver adds another one.
    for (size_t i = 0; i < ctx.resolvers.size(); ++i) ctx.resolvers[i]();
    if (ctx.errors.empty()) return true;
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    World& w = World::Get();
    for (GameObject* r : roots)
      if (r) w.DestroyNow(r);
    roots.clear();
    return false;
  }
};

}  // namespace

namespace {
// The parser's own words, without its "[json.exception...]" tag.
std::string ParserWords(const Json::exception& e) {
  std::string why = e.what();
  // In "[json.exception.parse_error.101] parse error" the cut ends just after "] ", leaving "parse
  // error". Text without such a tag is kept whole.
  if (auto close = why.find("] "); why.starts_with("[") && close != std::string::npos) why.erase(0, close + 2);
  return why;
}
}  // namespace

bool ContentLoader::ReadFile(const std::string& fsPath, std::string& text, std::vector<ContentError>& errors) {
  std::string why;
  if (!ReadContentFile(Application::contentPath(), fsPath, kMaxContentFileBytes, text, why)) {
    errors.push_back({fsPath, "(file)", why});
    return false;
  }
  return true;
}

bool ContentLoader::ParseText(std::string_view text, const std::string& file, Json& out,
                              std::vector<ContentError>& errors) {
  if (ReadJson(text, out)) return true;
  // What the quick reader leaves, and every error, the general parser reads
  // and words.
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    errors.push_back({file, "(byte " + std::to_string(e.byte) + ")", "malformed JSON: " + ParserWords(e)});
    return false;
  } catch (const Json::exception& e) {
    // Well-formed text the parser still refuses, such as a number too
    // large for a double ("1e999").
    errors.push_back({file, "(file)", "malformed JSON: " + ParserWords(e)});
    return false;
  }
  return true;
}

bool ContentLoader::ParseFile(const std::string& fsPath, Json& out, std::vector<ContentError>& errors) {
  std::string text;
  return ReadFile(fsPath, text, errors) && ParseText(text, fsPath, out, errors);
}

GameObject* ContentLoader::LoadTree(const Json& tree, const std::string& file, Transform* parent,
                                    std::vector<ContentError>& errors) {
  World& w = World::Get();
  Builder b;
  b.ctx.file = file;
  GameObject* root = nullptr;
  {
    // The hold covers building, resolving and the clean-up of a failed tree, and ends before the
    // root is returned.
    World::LifecycleHold hold(w);
    root = b.Build(tree, parent, &w.activeScene(), "");
    if (root) b.roots.push_back(root);
    b.SetUpLookup(true);
    // A null root means Build has already recorded why, so Finish has nothing to destroy and only
    // passes the error on.
    if (!root) {
      b.Finish(errors);
      return nullptr;
    }
    if (!b.Finish(errors)) return nullptr;
  }
  return root;
}

bool ContentLoader::LoadScene(const Json& doc, const std::string& file, Scene& scene, std::vector<ContentError>& errors) {
  World& w = World::Get();
  Builder b;
  b.ctx.file = file;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back({file, "(root)", "a scene needs \"objects\": [...]"});
    return false;
  }
  for (auto& [k, v] : doc.items())
    if (k != "objects" && k != "name") errors.push_back({file, k, "unknown key"});
  // This looks at the caller's whole list, so errors already in it on entry also stop the load,
  // before any object is created.
  if (!errors.empty()) return false;
  World::LifecycleHold hold(w);
  const Json& objs = doc["objects"];
  for (size_t i = 0; i < objs.size(); ++i) {
    LoadContext::Scope s(b.ctx, "objects[" + std::to_string(i) + "]");
    // An entry that gives no object is left out of `roots`, but its recorded error still makes
    // Finish undo the scene.
    if (GameObject* g = b.Build(objs[i], nullptr, &scene, "")) b.roots.push_back(g);
  }
  b.SetUpLookup(false);
  return b.Finish(errors);
}

namespace {
Json SaveObject(const GameObject* g, SaveContext& sc) {
  Json j;
  j["name"] = g->name;
  if (g->tag != "Untagged") j["tag"] = g->tag;
  if (g->layer) j["layer"] = g->layer;
  if (!g->activeSelf()) j["active"] = false;
  Transform* t = g->transform();
  Json comps = Json::array();
  for (auto& c : g->components()) {
    const TypeInfo* type = c->typeInfo();
    if (!type || c->destroyPending()) continue;
    if (c.get() == t && !type->isTransform) continue;
    if (c.get() == t && type->name == "Transform") continue;
    Json cj;
    cj["type"] = type->name;
    if (!c->enabled()) cj["enabled"] = false;
    Json fields = Json::object();
    for (const SavedField& s : type->SavedFields()) {
      if (!sc.Writes(s.field->flags)) continue;
      Json v = s.field->write(static_cast<const void*>(static_cast<const Object*>(c.get())), sc);
      if (!s.byDefault || v != *s.byDefault) fields[s.field->name] = std::move(v);
    }
    if (!fields.empty()) cj["fields"] = std::move(fields);
    comps.push_back(cj);
  }
  j["transform"] = {{"position", Json::array({t->localPosition().x, t->localPosition().y, t->localPosition().z})},
                    {"rotation", Json::array({t->localRotation().x, t->localRotation().y, t->localRotation().z,
                                              t->localRotation().w})},
                    {"scale", Json::array({t->localScale().x, t->localScale().y, t->localScale().z})}};
  if (!comps.empty()) j["components"] = comps;
  Json children = Json::array();
  for (GameObject* c : g->Children())
    if (!c->destroyPending()) children.push_back(SaveObject(c, sc));
  if (!children.empty()) j["children"] = children;
  return j;
}
}  // namespace

Json ContentLoader::SaveTree(const GameObject* root, SaveFor purpose) {
  std::map<const GameObject*, std::string> paths;
  std::function<void(const GameObject*, const std::string&)> walk = [&](const GameObject* g, const std::string& p) {
    paths[g] = p;
    for (GameObject* c : g->Children()) walk(c, p == "." ? c->name : p + "/" + c->name);
  };
  walk(root, ".");
  SaveContext sc;
  sc.forCopy = purpose == SaveFor::Copy;
  sc.pathOf = [&paths](const GameObject* g) -> std::optional<std::string> {
    auto it = paths.find(g);
    if (it == paths.end()) return std::nullopt;
    return it->second;
  };
  return SaveObject(root, sc);
}

namespace {
// How many instantiations are waking their copies right now, one inside the
// other: a template whose component instantiates that template again as it
// wakes would otherwise recurse until the stack overflows.
constexpr int kMaxInstantiateDepth = 32;
// Counted per thread, and raised only while Place wakes a copy, so instantiations made one after
// another do not add up.
thread_local int g_instantiateDepth = 0;

// With 32 copies waking inside one another, the next one is refused and reported.
bool TooDeep(const std::string& what) {
  if (g_instantiateDepth < kMaxInstantiateDepth) return false;
  PlayerErrors::Report(ErrorEffect::Stops, what,
                       "is instantiated more than " + std::to_string(kMaxInstantiateDepth) +
                           " levels deep while its copies wake (does it instantiate itself?); no copy is made");
  return true;
}

// Position and rotation are set before activation, so code that runs as the copy wakes already
// sees them. A null pointer keeps what the JSON gave, and a null object from a failed load passes
// straight through.
GameObject* Place(GameObject* go, const Vector3* pos, const Quaternion* rot) {
  if (!go) return nullptr;
  if (pos) go->transform()->SetPosition(*pos);
  if (rot) go->transform()->SetRotation(*rot);
  ++g_instantiateDepth;
  World::Get().ActivateCreated({go});
  --g_instantiateDepth;
  return go;
}

GameObject* FromPrefab(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
  if (!prefab) {
    Debug::LogWarning("Instantiate: the template is missing");
    return nullptr;
  }
  if (TooDeep(prefab->file)) return nullptr;
  auto& copies = World::Get().GetSystem<TemplateCopies>();
  std::vector<std::string> chain;
  if (!copies.Allow(prefab->file, chain)) return nullptr;
  std::vector<ContentError> errors;
  GameObject* go = ContentLoader::LoadTree(prefab->tree, prefab->file, parent, errors);
  copies.Add(prefab->file, go, std::move(chain));
  // A damaged template stops the game working: the player hears of it in every build.
  for (auto& e : errors)
    PlayerErrors::Report(ErrorEffect::Stops, e.file, "the template is damaged: " + e.path + ": " + e.reason);
  if (go) go->name += "(Clone)";
  return go;
}

GameObject* FromLive(const GameObject* original, Transform* parent) {
  if (!original) {
    Debug::LogWarning("Instantiate: the original is missing");
    return nullptr;
  }
  if (TooDeep("the object \"" + original->name + "\"")) return nullptr;
  auto& copies = World::Get().GetSystem<TemplateCopies>();
  const std::string origin = copies.OriginOf(original);
  std::vector<std::string> chain;
  if (!copies.Allow(origin, chain)) return nullptr;
  std::vector<ContentError> errors;
  GameObject* go = ContentLoader::LoadTree(ContentLoader::SaveTree(original, ContentLoader::SaveFor::Copy),
                                           "(copy of " + original->name + ")", parent, errors);
  copies.Add(origin, go, std::move(chain));
  for (auto& e : errors) Debug::LogWarning("Content error: " + e.ToString());
  if (go) go->name += "(Clone)";
  return go;
}
}  // namespace

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
  return Place(FromPrefab(prefab, parent), nullptr, nullptr);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  return Place(FromPrefab(prefab, parent), &position, &rotation);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return Place(FromLive(original, parent), nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  return Place(FromLive(original, parent), &position, &rotation);
}

}  // namespace engine
