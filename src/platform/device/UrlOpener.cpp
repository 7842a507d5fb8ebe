#include "platform/device/UrlOpener.h"

#include <cctype>
#include <cstring>

#include "platform/engine/core/Debug.h"

namespace platform::device {
namespace {

std::mutex& BackendMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<UrlOpenerBackend>& Backend() {
  static std::shared_ptr<UrlOpenerBackend> backend = std::make_shared<RecordingUrlOpener>();
  return backend;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool UrlOpener::IsOpenable(const std::string& url) {
  if (url.empty() || url.size() > kMaxLength) return false;
  // Whitespace and control characters have no place in a URL and could split
  // it into several arguments further down the line.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::size_t rest;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  // A host must follow; "http:///etc/passwd" is a path, not a web page.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool UrlOpener::OpenURL(const std::string& url) {
  if (!IsOpenable(url)) {
    // The address itself stays out of the log: it is outside input.
    engine::Debug::LogWarning(
        "OpenURL refused: only http and https addresses with a host are opened");
    return false;
  }
  std::shared_ptr<UrlOpenerBackend> backend;
  {
    std::lock_guard lock(BackendMutex());
    backend = Backend();
  }
  return backend->Open(url);
}

void UrlOpener::SetBackend(std::shared_ptr<UrlOpenerBackend> backend) {
  std::lock_guard lock(BackendMutex());
  Backend() = backend ? std::move(backend) : std::make_shared<RecordingUrlOpener>();
}

std::shared_ptr<RecordingUrlOpener> UrlOpener::UseFake() {
  auto fake = std::make_shared<RecordingUrlOpener>();
  SetBackend(fake);
  return fake;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_.push_back(url);
  engine::Debug::Log("Web page not opened (no browser in this front end)");
  return true;
}

std::vector<std::string> RecordingUrlOpener::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace platform::device
