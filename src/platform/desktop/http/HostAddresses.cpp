#include "platform/desktop/http/HostAddresses.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace platform::desktop {
namespace {

struct Entries {
  std::mutex mutex;
  std::map<std::string, std::string> lines;  // "host:port" -> its line
  // The library's name cache keeps an entry until a transfer tells it to
  // drop it, so removed entries stay on the list as "-host:port".
  std::vector<std::string> dropped;
};

Entries& Shared() {
  static auto* entries = new Entries;
  return *entries;
}

}  // namespace

void SetHostAddresses(const std::string& host, std::uint16_t port,
                      const std::vector<std::string>& addresses) {
  std::string joined;
  for (const auto& a : addresses) {
    if (!joined.empty()) joined += ',';
    joined += a.find(':') != std::string::npos ? "[" + a + "]" : a;
  }
  std::string name = host + ":" + std::to_string(port);
  auto& e = Shared();
  std::lock_guard lock(e.mutex);
  std::erase(e.dropped, "-" + name);
  if (joined.empty()) {
    if (e.lines.erase(name)) e.dropped.push_back("-" + name);
  } else {
    e.lines[name] = name + ":" + joined;
  }
}

curl_slist* HostAddressList() {
  auto& e = Shared();
  std::lock_guard lock(e.mutex);
  curl_slist* list = nullptr;
  for (const auto& d : e.dropped) list = curl_slist_append(list, d.c_str());
  for (const auto& [name, line] : e.lines) list = curl_slist_append(list, line.c_str());
  return list;
}

}  // namespace platform::desktop
