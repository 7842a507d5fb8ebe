#include "platform/engine/web/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/engine/core/Debug.h"

namespace engine::web {
namespace {

// Kept for the whole process and never destroyed: the TLS library cleans
// itself up at exit, and a context freed after that would touch freed state.
struct SharedContext {
  std::mutex mutex;
  SSL_CTX* context = nullptr;
  std::string extraTrust;
};

SharedContext& Shared() {
  static auto* shared = new SharedContext;
  return *shared;
}

// Where the system keeps its authorities in a hashed folder, a connection
// looks up only the ones its server's chain names: the same trust as the
// bundle built from that folder, without parsing every authority into
// memory up front.
void TrustSystemAuthorities(SSL_CTX* ctx) {
  const char* env = std::getenv(X509_get_default_cert_dir_env());
  std::string dir = env && *env ? env : X509_get_default_cert_dir();
  std::error_code ec;
  if (!dir.empty() && std::filesystem::is_directory(dir, ec) &&
      SSL_CTX_set_default_verify_dir(ctx) == 1)
    return;
  SSL_CTX_set_default_verify_paths(ctx);
}

SSL_CTX* MakeContext(const std::string& extraTrust) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) return nullptr;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  // Many servers close without a TLS goodbye; an answer's own framing
  // (length or chunks) still tells a cut-off answer from a whole one.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  TrustSystemAuthorities(ctx);
  if (!extraTrust.empty() && SSL_CTX_load_verify_locations(ctx, extraTrust.c_str(), nullptr) != 1)
    Debug::LogWarning("Extra trusted certificates could not be read; using the system's alone");
  ERR_clear_error();
  return ctx;
}

}  // namespace

bool StartTls() {
  // The library's error texts are never shown, so their tables (a few
  // hundred kilobytes) are not loaded.
  static const bool ok =
      OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS,
                       nullptr) == 1;
  return ok;
}

bool SetExtraTrustFile(const std::string& path) {
  bool readable = true;
  if (!path.empty()) {
    std::error_code ec;
    readable = std::filesystem::is_regular_file(path, ec);
    if (!readable) Debug::LogWarning("Extra trusted certificates not found; using the system's alone");
  }
  auto& shared = Shared();
  std::lock_guard lock(shared.mutex);
  shared.extraTrust = readable ? path : std::string();
  // Made again at the next request; connections still open keep the old one.
  if (shared.context) SSL_CTX_free(shared.context);
  shared.context = nullptr;
  return readable;
}

ssl_ctx_st* AcquireTlsContext() {
  if (!StartTls()) return nullptr;
  auto& shared = Shared();
  std::lock_guard lock(shared.mutex);
  if (!shared.context) shared.context = MakeContext(shared.extraTrust);
  if (!shared.context || SSL_CTX_up_ref(shared.context) != 1) return nullptr;
  return shared.context;
}

}  // namespace engine::web
