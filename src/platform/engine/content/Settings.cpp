#include "platform/engine/content/Settings.h"

#include <mutex>
#include <optional>

#include "platform/engine/core/Application.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "platform/engine/core/ProcessState.h"

namespace engine {
namespace {
using Json = nlohmann::json;

struct State {
  std::mutex mutex;
  // Empty means not read yet. A failed read stores an empty object instead, so the file is tried
  // and reported once, until Reload.
  std::optional<Json> doc;
  // Keyed by the whole dotted path, not nested: overriding "a.b" leaves the section returned for
  // "a" as it was.
  Json overrides = Json::object();
};
State& S() {
  static State s;
  return s;
}

// Overrides hold for one game; the next one reads the settings file afresh.
[[maybe_unused]] const bool kSettingsReload = (ProcessState::ResetWhenWorldCloses(&Settings::Reload), true);

// The caller holds the mutex; the reference lasts until the document is replaced.
const Json& Doc(State& s) {
  if (!s.doc) {
    std::string file = (Application::contentPath() / "settings.json").string();
    Json d;
    std::vector<ContentError> errors;
    if (ContentLoader::ParseFile(file, d, errors) && d.is_object()) {
      s.doc = std::move(d);
    } else {
      // The game still runs on its defaults, but not as it was set up to.
      for (auto& e : errors)
        PlayerErrors::Report(ErrorEffect::Degrades, e.file,
                             "the settings cannot be read (" + e.path + ": " + e.reason + "); using defaults");
      if (errors.empty())
        PlayerErrors::Report(ErrorEffect::Degrades, file, "the settings are not a JSON object; using defaults");
      s.doc = Json::object();
    }
  }
  return *s.doc;
}

const Json* Find(const Json& root, const std::string& path) {
  const Json* cur = &root;
  size_t start = 0;
  // For "a.b" the first pass takes "a" and moves start to 2, the second finds no dot, takes "b"
  // and stops. A trailing dot asks for an empty key.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!cur->is_object() || !cur->contains(key)) return nullptr;
    cur = &(*cur)[key];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return cur;
}

std::optional<Json> Lookup(const std::string& path) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (auto it = s.overrides.find(path); it != s.overrides.end()) return *it;
  if (const Json* j = Find(Doc(s), path)) return *j;
  return std::nullopt;
}

template <class T, class Check>
T Typed(const std::string& path, T fallback, Check ok, const char* what) {
  auto v = Lookup(path);
  if (!v) return fallback;
  // An override of the wrong type also ends here: the file's value is not tried after it.
  if (!ok(*v)) {
    Debug::LogWarning("Settings: \"" + path + "\" should be " + what + "; using the default");
    return fallback;
  }
  return v->get<T>();
}
}  // namespace

std::string Settings::GetString(const std::string& path, const std::string& fallback) {
  return Typed<std::string>(path, fallback, [](const Json& j) { return j.is_string(); }, "a text");
}

float Settings::GetFloat(const std::string& path, float fallback) {
  return Typed<float>(path, fallback, [](const Json& j) { return j.is_number(); }, "a number");
}

int Settings::GetInt(const std::string& path, int fallback) {
  // A number written as 3.0 is refused here, while GetFloat takes both 3 and 3.0.
  return Typed<int>(path, fallback, [](const Json& j) { return j.is_number_integer(); }, "a whole number");
}

bool Settings::GetBool(const std::string& path, bool fallback) {
  return Typed<bool>(path, fallback, [](const Json& j) { return j.is_boolean(); }, "true or false");
}

nlohmann::json Settings::GetSection(const std::string& path) {
  auto v = Lookup(path);
  return v ? *v : Json();
}

void Settings::Override(const std::string& path, nlohmann::json value) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.overrides[path] = std::move(value);
}

void Settings::Reload() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.doc.reset();
  s.overrides = Json::object();
}

void Settings::UseDocument(nlohmann::json doc) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.doc = std::move(doc);
  s.overrides = Json::object();
}

}  // namespace engine
