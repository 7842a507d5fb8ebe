#include "platform/desktop/http/TrustStore.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/engine/core/Debug.h"

namespace platform::desktop {
namespace {

// A certificate file is small; anything larger is not one.
constexpr std::uintmax_t kMaxTrustFileBytes = 4u << 20;

struct ExtraTrust {
  std::mutex mutex;
  std::string pem;
};

ExtraTrust& Extra() {
  static ExtraTrust extra;
  return extra;
}

bool ReadPem(const std::string& path, std::string& pem) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxTrustFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  pem = text.str();
  return pem.find("-----BEGIN CERTIFICATE-----") != std::string::npos;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether `dir` holds the hashed links ("1a2b3c4d.0") a lookup by issuer
// needs. Remembered per folder: the folder is read once.
bool IsHashedFolder(const std::string& dir) {
  static std::mutex mutex;
  static std::map<std::string, bool> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(dir); it != known.end()) return it->second;
  bool hashed = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() == 10 && name[8] == '.' && std::isdigit(static_cast<unsigned char>(name[9])) &&
        name.find_first_not_of("0123456789abcdef") == 8) {
      hashed = true;
      break;
    }
  }
  known[dir] = hashed;
  return hashed;
}

}  // namespace

bool SetExtraTrustFile(const std::string& path) {
  std::string pem;
  bool readable = path.empty() || ReadPem(path, pem);
  if (!readable) {
    pem.clear();
    engine::Debug::LogWarning("Extra trusted certificates not found; using the system's alone");
  }
  auto& extra = Extra();
  std::lock_guard lock(extra.mutex);
  extra.pem = std::move(pem);
  return readable;
}

void ApplyTrust(CURL* handle) {
  // libcurl reads its own bundle and folder; the variables OpenSSL's tools
  // honour name where a machine keeps its authorities instead.
  std::string file = Environment("SSL_CERT_FILE");
  std::string dir = Environment("SSL_CERT_DIR");
  if (!file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, file.c_str());
  if (!dir.empty()) curl_easy_setopt(handle, CURLOPT_CAPATH, dir.c_str());
  // A hashed folder finds the few authorities a server's chain names when
  // they are needed; the bundle would parse every authority into memory
  // (about 2 MB) up front. Without the links, only the bundle trusts.
  if (file.empty()) {
    char* path = nullptr;
    if (dir.empty() && curl_easy_getinfo(handle, CURLINFO_CAPATH, &path) == CURLE_OK && path)
      dir = path;
    if (!dir.empty() && IsHashedFolder(dir))
      curl_easy_setopt(handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  }
  auto& extra = Extra();
  std::lock_guard lock(extra.mutex);
  if (extra.pem.empty()) return;
  // Loaded on top of the bundle and folder, never in place of them.
  curl_blob blob{extra.pem.data(), extra.pem.size(), CURL_BLOB_COPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace platform::desktop
