#pragma once
#include <curl/curl.h>

namespace engine::web {

// The parts of libcurl the web requests use, opened the first time a
// request is made rather than when the game starts: the HTTP and TLS
// libraries cost several megabytes that a session without network
// traffic never needs.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU* handle);
  CURLUcode (*url_set)(CURLU* handle, CURLUPart what, const char* part, unsigned int flags);
  CURLUcode (*url_get)(const CURLU* handle, CURLUPart what, char** part, unsigned int flags);
  void (*free)(void* p);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* handle);
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The library, opened on the first call; null when it cannot be opened or
// lacks a function (reported once as a warning).
const CurlLibrary* Curl();

}  // namespace engine::web
