#pragma once
#include <curl/curl.h>

#include <string>

namespace platform::desktop {

// Trusts the certificates in the PEM file at `path` for every later https
// request, on top of the system's authorities; "" goes back to the system's
// alone. Meant for tests and private servers: the peer's certificate and its
// host name are always checked. False (with a warning) when the file cannot
// be read or holds no certificate, and the trust is then the system's alone.
bool SetExtraTrustFile(const std::string& path);

// Sets up what `handle` trusts: the system's authorities (the bundle and
// folder SSL_CERT_FILE and SSL_CERT_DIR name, when set) and the extra file.
void ApplyTrust(CURL* handle);

}  // namespace platform::desktop
