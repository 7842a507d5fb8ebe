#pragma once
#include <filesystem>
#include <string>

namespace tltest {

// A self-signed certificate for one DNS name only (no IP entry), made for
// the test, and its key, both as PEM files that are removed again with the
// object. A TLS server serves it; a client trusts it through its file.
class TestCertificate {
 public:
  explicit TestCertificate(const std::string& dnsName = "localhost");
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool ok() const { return ok_; }
  const std::filesystem::path& certificate() const { return certificate_; }
  const std::filesystem::path& key() const { return key_; }

 private:
  bool ok_ = false;
  std::filesystem::path certificate_;
  std::filesystem::path key_;
};

}  // namespace tltest
