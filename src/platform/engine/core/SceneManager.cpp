#include "platform/engine/core/SceneManager.h"

#include <filesystem>

#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/content/SceneFileCache.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/World.h"

namespace engine {
namespace {
struct State {
  std::vector<std::string> buildList;
  bool listLoaded = false;
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  std::vector<std::shared_ptr<const Json>> parsed;  // parallel to ops
};
State& S() {
  static State s;
  return s;
}

// Relies on a root without a trailing slash: the parent of "a/b" is "a", but that of "a/b/" is
// "a/b".
std::string ContentDir() { return std::filesystem::path(Resources::Root()).parent_path().string(); }

// Without its scenes the game cannot run: these reach the player in every build.
void Stop(const std::string& file, const std::string& what) { PlayerErrors::Report(ErrorEffect::Stops, file, what); }
// Makes one report per error and none for an empty list, so Swap can call it without checking
// first.
void Stop(const std::vector<ContentError>& errors, const std::string& what) {
  for (auto& e : errors) Stop(e.file, what + ": " + e.path + ": " + e.reason);
}

void LoadBuildList() {
  State& s = S();
  if (s.listLoaded) return;
  // Set before the file is read, so a list that fails is not read and reported again at each
  // query; Reset allows another try.
  s.listLoaded = true;
  std::string file = ContentDir() + "/build.json";
  Json doc;
  std::vector<ContentError> errors;
  if (!ContentLoader::ParseFile(file, doc, errors)) {
    Stop(errors, "the build list cannot be read");
    return;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Stop(file, "the build list is damaged: expected {\"scenes\": [...]}");
    return;
  }
  for (auto& p : doc["scenes"]) {
    if (!p.is_string() || !Resources::IsSafePath(p.get<std::string>())) {
      Stop(file, "the build list is damaged: every scene must be a relative path inside the content folder");
      // One bad entry empties the whole list, since a partial one would leave some build indices
      // without their scene.
      s.buildList.clear();
      return;
    }
    s.buildList.push_back(p.get<std::string>());
  }
}

bool Parse(int buildIndex, std::shared_ptr<const Json>& out) {
  std::string rel = SceneManager::ScenePath(buildIndex);
  if (rel.empty()) {
    Stop(ContentDir() + "/build.json", "no scene has the build index " + std::to_string(buildIndex));
    return false;
  }
  std::vector<ContentError> errors;
  out = World::Get().GetSystem<SceneFileCache>().Load(ContentDir() + "/" + rel, errors);
  if (!out) {
    Stop(errors, "the scene cannot be loaded");
    return false;
  }
  return true;
}

void Swap(int buildIndex, std::shared_ptr<const Json> doc, std::shared_ptr<AsyncOperation> op) {
  Scene next;
  std::string rel = SceneManager::ScenePath(buildIndex);
  next.path = rel;
  next.name = std::filesystem::path(rel).stem().string();
  next.buildIndex = buildIndex;
  std::string file = ContentDir() + "/" + rel;
  World::Get().BeginSceneSwap(next, [doc = std::move(doc), file, op](Scene& scene) {
    Resources::ReleaseUnusedTemplates();
    std::vector<ContentError> errors;
    bool ok = ContentLoader::LoadScene(*doc, file, scene, errors);
    Stop(errors, "the scene is damaged");
    if (ok) World::Get().ActivateCreated(scene.GetRootGameObjects());
    if (op) {
      op->progress = 1.f;
      if (op->completed) op->completed(*op);
    }
    return ok;
  });
}
}  // namespace

int SceneManager::sceneCountInBuildSettings() {
  LoadBuildList();
  return int(S().buildList.size());
}

std::string SceneManager::ScenePath(int buildIndex) {
  LoadBuildList();
  auto& l = S().buildList;
  if (buildIndex < 0 || buildIndex >= int(l.size())) return {};
  return l[size_t(buildIndex)];
}

Scene& SceneManager::GetActiveScene() { return World::Get().activeScene(); }

void SceneManager::LoadScene(int buildIndex) {
  std::shared_ptr<const Json> doc;
  if (!Parse(buildIndex, doc)) return;
  Swap(buildIndex, std::move(doc), nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  op->requestFrame_ = Time::frameCount;
  S().ops.push_back(op);
  S().parsed.emplace_back();
  return op;
}

void SceneManager::Tick() {
  State& s = S();
  for (size_t i = 0; i < s.ops.size();) {
    // This copy of the shared pointer keeps the operation valid after its entry is erased below.
    auto op = s.ops[i];
    // Parsing waits for a later frame than the request, and activation for a later Tick than
    // parsing. Requested in frame 10, a scene is parsed in frame 11 at the earliest and handed to
    // the swap in frame 12.
    if (!op->ready_ && Time::frameCount > op->requestFrame_) {
      if (!Parse(op->buildIndex_, s.parsed[i])) {
        op->failed_ = true;
        op->done_ = true;
        s.ops.erase(s.ops.begin() + long(i));
        s.parsed.erase(s.parsed.begin() + long(i));
        // `i` stays as it is, because the erase moved the next operation into this slot.
        continue;
      }
      op->ready_ = true;
      op->progress = 0.9f;
    } else if (op->ready_ && op->allowSceneActivation) {
      op->done_ = true;
      Swap(op->buildIndex_, std::move(s.parsed[i]), op);
      s.ops.erase(s.ops.begin() + long(i));
      s.parsed.erase(s.parsed.begin() + long(i));
      continue;
    }
    ++i;
  }
}

void SceneManager::Reset() {
  State& s = S();
  s.ops.clear();
  s.parsed.clear();
  s.listLoaded = false;
  s.buildList.clear();
}

}  // namespace engine
