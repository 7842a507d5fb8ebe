/*
 * Loads libcurl at run time and fills a table of function pointers from it. Curl runs Open on its
 * first call and returns the same result from then on, so a failure is remembered and not tried
 * again.
 */
#include "platform/engine/web/CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

#include <string>

#include "platform/engine/core/Debug.h"

namespace engine::web {
namespace {

const CurlLibrary* Open() {
  // Stays loaded for the rest of the process: the TLS library it brings
  // registers its own clean-up at exit.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  // The unversioned name is tried only when the versioned one cannot be opened.
  if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    Debug::LogWarning(std::string("Web requests are off: libcurl cannot be opened (") + (why ? why : "not found") + ")");
    return nullptr;
  }
  static CurlLibrary c{};
  bool ok = true;
  // A missing function does not stop the binding, so each one gets its own warning; the incomplete
  // table is then withheld.
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn) {
      ok = false;
      Debug::LogWarning(std::string("Web requests are off: libcurl has no ") + name);
    }
  };
  bind(c.global_init, "curl_global_init");
  bind(c.url, "curl_url");
  bind(c.url_cleanup, "curl_url_cleanup");
  bind(c.url_set, "curl_url_set");
  bind(c.url_get, "curl_url_get");
  bind(c.free, "curl_free");
  bind(c.easy_init, "curl_easy_init");
  bind(c.easy_cleanup, "curl_easy_cleanup");
  bind(c.easy_setopt, "curl_easy_setopt");
  bind(c.easy_perform, "curl_easy_perform");
  bind(c.easy_getinfo, "curl_easy_getinfo");
  bind(c.easy_strerror, "curl_easy_strerror");
  bind(c.slist_append, "curl_slist_append");
  bind(c.slist_free_all, "curl_slist_free_all");
  return ok ? &c : nullptr;
}

}  // namespace

const CurlLibrary* Curl() {
  // A local static is initialised once even when several threads arrive together.
  static const CurlLibrary* const library = Open();
  return library;
}

}  // namespace engine::web
