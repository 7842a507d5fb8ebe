#pragma once
#include <string>

struct ssl_ctx_st;

namespace engine::web {

// Trusts the certificates in the PEM file at `path` for every later https
// request, on top of the system's authorities; "" goes back to the system's
// alone. Meant for tests and private servers: the peer's certificate and its
// host name are always checked. False (with a warning) when the file cannot
// be read, and the trust is then the system's alone.
bool SetExtraTrustFile(const std::string& path);

// Starts the TLS library, once for the process. False when it cannot start.
bool StartTls();

// The client settings every https connection shares: TLS 1.2 or later, the
// peer verified against the trusted authorities. Comes with a reference the
// caller gives back with SSL_CTX_free; null when it cannot be made.
ssl_ctx_st* AcquireTlsContext();

}  // namespace engine::web
