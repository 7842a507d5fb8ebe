#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::device {

// The system's "share via" sheet for a plain-text message.
class ShareBackend {
 public:
  virtual ~ShareBackend() = default;
  // True when the text was handed to the system.
  virtual bool ShareText(const std::string& subject, const std::string& text) = 0;
};

// A desktop has no share sheet: the message goes to the clipboard through
// the hook the front end sets, so the player can paste it anywhere.
class DesktopShare : public ShareBackend {
 public:
  // Returns false when the clipboard refused the text.
  using ClipboardHook = std::function<bool(const std::string& text)>;
  static void SetClipboardHook(ClipboardHook hook);
  bool ShareText(const std::string& subject, const std::string& text) override;
};

struct SharedText {
  std::string subject;
  std::string text;
  bool operator==(const SharedText&) const = default;
};

class RecordingShare : public ShareBackend {
 public:
  bool ShareText(const std::string& subject, const std::string& text) override;
  std::vector<SharedText> Shared() const;

 private:
  mutable std::mutex mutex_;
  std::vector<SharedText> shared_;
};

class ShareSheet {
 public:
  static bool ShareText(const std::string& subject, const std::string& text);

  // nullptr restores the desktop backend.
  static void SetBackend(std::shared_ptr<ShareBackend> backend);
  static std::shared_ptr<RecordingShare> UseFake();
  static void UseReal();
};

}  // namespace platform::device
