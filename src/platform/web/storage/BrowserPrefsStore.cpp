#include "platform/web/storage/BrowserPrefsStore.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/core/Debug.h"

namespace platform::web {
namespace {

// Applies a list of operations to the items of one name space:
// ["set", key, item], ["del", key] and ["clear"]. The list is kept as the
// name space's journal item until every operation is done. Returns 0, or 1
// when the browser refused (storage full or turned off).
EM_JS(int, tl_storage_apply, (const char* spacePtr, const char* opsPtr), {
  const space = "tramline:" + UTF8ToString(spacePtr) + "|";
  const ops = UTF8ToString(opsPtr);
  try {
    const ls = window.localStorage;
    ls.setItem(space + "!journal", ops);
    for (const op of JSON.parse(ops)) {
      if (op[0] === "set") ls.setItem(space + op[1], op[2]);
      else if (op[0] === "del") ls.removeItem(space + op[1]);
      else if (op[0] === "clear") {
        const doomed = [];
        for (let i = 0; i < ls.length; ++i) {
          const k = ls.key(i);
          if (k.startsWith(space) && k !== space + "!journal") doomed.push(k);
        }
        for (const k of doomed) ls.removeItem(k);
      }
    }
    ls.removeItem(space + "!journal");
    return 0;
  } catch (e) {
    console.warn("tramline: the browser's storage refused a write: " + e);
    return 1;
  }
});

// The journal a closed tab left in the name space, or null; the caller
// frees the string.
EM_JS(char*, tl_storage_journal, (const char* spacePtr), {
  let journal = null;
  try {
    journal = window.localStorage.getItem("tramline:" + UTF8ToString(spacePtr) + "|!journal");
  } catch (e) {
    journal = null;
  }
  if (journal === null) return 0;
  const n = lengthBytesUTF8(journal) + 1;
  const p = _malloc(n);
  stringToUTF8(journal, p, n);
  return p;
});

// Every item of the name space as a JSON object, or null when the page has
// no storage. The caller frees the string.
EM_JS(char*, tl_storage_load, (const char* spacePtr), {
  const space = "tramline:" + UTF8ToString(spacePtr) + "|";
  let all = null;
  try {
    const ls = window.localStorage;
    all = {};
    for (let i = 0; i < ls.length; ++i) {
      const k = ls.key(i);
      if (k.startsWith(space) && k !== space + "!journal") all[k.substring(space.length)] = ls.getItem(k);
    }
  } catch (e) {
    console.warn("tramline: no browser storage: " + e);
    all = null;
  }
  const text = JSON.stringify(all);
  const n = lengthBytesUTF8(text) + 1;
  const p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});

// Applies one list of operations, saying so when the browser refused it.
bool Apply(const std::string& space, const std::string& ops) {
  if (tl_storage_apply(space.c_str(), ops.c_str()) == 0) return true;
  engine::Debug::LogWarning("PlayerPrefs: the browser did not keep a write (storage full or turned off)");
  return false;
}

// Writes made on workers wait here for the page's thread.
struct Pending {
  std::mutex mutex;
  std::deque<std::pair<std::string, std::string>> ops;  // name space, operations
  bool scheduled = false;
};
Pending& Queue() {
  static Pending* p = new Pending;  // reached by the page's thread until the tab closes
  return *p;
}

bool ApplyPending() {
  std::deque<std::pair<std::string, std::string>> todo;
  {
    std::lock_guard lock(Queue().mutex);
    todo.swap(Queue().ops);
    Queue().scheduled = false;
  }
  bool ok = true;
  for (auto& [space, ops] : todo) ok = Apply(space, ops) && ok;
  return ok;
}

void ApplyPendingOnPage() { ApplyPending(); }

std::string OpsJson(const nlohmann::json& ops) { return ops.dump(); }

}  // namespace

std::string BrowserPrefsStore::Encode(const engine::PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(*f));  // nine digits read back as the same float
    return std::string("f:") + buf;
  }
  return "s:" + std::get<std::string>(value);
}

std::optional<engine::PrefValue> BrowserPrefsStore::Decode(const std::string& item) {
  if (item.size() < 2 || item[1] != ':') return std::nullopt;
  const std::string body = item.substr(2);
  switch (item[0]) {
    case 'i': {
      if (body.empty()) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      const long v = std::strtol(body.c_str(), &end, 10);
      if (errno || *end || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
      return engine::PrefValue(int(v));
    }
    case 'f': {
      if (body.empty()) return std::nullopt;
      char* end = nullptr;
      const float v = std::strtof(body.c_str(), &end);
      if (*end) return std::nullopt;
      return engine::PrefValue(v);
    }
    case 's':
      return engine::PrefValue(body);
    default:
      return std::nullopt;
  }
}

BrowserPrefsStore::BrowserPrefsStore(std::string space, bool& available) : space_(std::move(space)) {
  // A tab closed in the middle of a write left its operations as the
  // journal: they are done now, as that write would have done them.
  if (char* journal = tl_storage_journal(space_.c_str())) {
    Apply(space_, journal);
    std::free(journal);
  }
  char* text = tl_storage_load(space_.c_str());
  nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  std::free(text);
  available_ = all.is_object();
  available = available_;
  if (!available_) return;
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (!it.value().is_string()) continue;
    if (auto v = Decode(it.value().get<std::string>())) {
      values_.emplace(it.key(), std::move(*v));
    } else {
      engine::Debug::LogWarning("PlayerPrefs: the browser's item for \"" + it.key() +
                                "\" is not one this game wrote; its default is used");
    }
  }
}

void BrowserPrefsStore::Write(const std::string& opsJson) {
  if (!available_) return;
  if (emscripten_is_main_runtime_thread()) {
    // Earlier writes from workers go first, so the items keep the order the
    // values were written in.
    ApplyPending();
    Apply(space_, opsJson);
    return;
  }
  std::lock_guard lock(Queue().mutex);
  Queue().ops.emplace_back(space_, opsJson);
  if (!Queue().scheduled) {
    Queue().scheduled = true;
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, &ApplyPendingOnPage);
  }
}

std::optional<engine::PrefValue> BrowserPrefsStore::Get(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool BrowserPrefsStore::Set(const std::string& key, const engine::PrefValue& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, value);
  Write(OpsJson(nlohmann::json::array({nlohmann::json::array({"set", key, Encode(value)})})));
  return true;
}

bool BrowserPrefsStore::SetAll(const engine::PrefWrites& values) {
  std::lock_guard lock(mutex_);
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& [key, value] : values) {
    values_.insert_or_assign(key, value);
    ops.push_back(nlohmann::json::array({"set", key, Encode(value)}));
  }
  Write(OpsJson(ops));
  return true;
}

bool BrowserPrefsStore::Has(const std::string& key) {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

bool BrowserPrefsStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
  Write(OpsJson(nlohmann::json::array({nlohmann::json::array({"del", key})})));
  return true;
}

bool BrowserPrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  Write(OpsJson(nlohmann::json::array({nlohmann::json::array({"clear"})})));
  return true;
}

bool BrowserPrefsStore::Flush() {
  if (!available_ || !emscripten_is_main_runtime_thread()) return true;
  return ApplyPending();
}

}  // namespace platform::web
