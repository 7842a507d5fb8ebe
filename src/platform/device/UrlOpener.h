#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::device {

class UrlOpenerBackend {
 public:
  virtual ~UrlOpenerBackend() = default;
  // Called only with URLs that passed UrlOpener::IsOpenable.
  virtual bool Open(const std::string& url) = 0;
};

// Hands the URL to the desktop's browser through xdg-open, started directly
// (no shell) with the URL as its one argument.
class DesktopUrlOpener : public UrlOpenerBackend {
 public:
  bool Open(const std::string& url) override;
};

// Records what would have been opened. The default backend, so that tests and
// the headless runner never start a browser; the desktop front end installs
// the real one with UrlOpener::UseReal().
class RecordingUrlOpener : public UrlOpenerBackend {
 public:
  bool Open(const std::string& url) override;
  std::vector<std::string> Opened() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

class UrlOpener {
 public:
  static constexpr std::size_t kMaxLength = 2048;

  // Opens a web page (store listing, privacy policy, another game) in the
  // browser. Only http and https addresses with a host are opened; anything
  // else is refused with a warning and false.
  static bool OpenURL(const std::string& url);
  static bool IsOpenable(const std::string& url);

  // nullptr restores the recording default.
  static void SetBackend(std::shared_ptr<UrlOpenerBackend> backend);
  static std::shared_ptr<RecordingUrlOpener> UseFake();
  static void UseReal();
};

}  // namespace platform::device
