/*
 * Sends a plain-text share message to whichever backend is installed, with the desktop clipboard
 * as the starting choice. ShareSheet::ShareText copies the shared backend pointer under one mutex
 * and calls it after unlocking; DesktopShare does the same with its clipboard hook under a second
 * mutex. The recording backend keeps the messages in a list that tests can read back.
 */
#include "platform/device/ShareSheet.h"

#include "platform/engine/core/Debug.h"

namespace platform::device {
namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
DesktopShare::ClipboardHook& Hook() {
  static DesktopShare::ClipboardHook hook;
  return hook;
}

std::mutex& BackendMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ShareBackend>& Backend() {
  static std::shared_ptr<ShareBackend> backend = std::make_shared<DesktopShare>();
  return backend;
}

}  // namespace

void DesktopShare::SetClipboardHook(ClipboardHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

bool DesktopShare::ShareText(const std::string&, const std::string& text) {
  ClipboardHook hook;
  {
    std::lock_guard lock(HookMutex());
    // Copied so that the hook runs after the lock is released: HookMutex is not recursive, and a
    // hook that called SetClipboardHook while it was held would deadlock.
    hook = Hook();
  }
  // The subject only titles a mail or chat; the clipboard takes the message.
  if (!hook) {
    engine::Debug::LogWarning("Share text not copied: no clipboard is available");
    return false;
  }
  if (!hook(text)) {
    engine::Debug::LogWarning("Share text not copied: the clipboard refused it");
    return false;
  }
  engine::Debug::Log("Share text copied to the clipboard");
  return true;
}

bool RecordingShare::ShareText(const std::string& subject, const std::string& text) {
  std::lock_guard lock(mutex_);
  shared_.push_back({subject, text});
  return true;
}

std::vector<SharedText> RecordingShare::Shared() const {
  std::lock_guard lock(mutex_);
  return shared_;
}

bool ShareSheet::ShareText(const std::string& subject, const std::string& text) {
  std::shared_ptr<ShareBackend> backend;
  {
    std::lock_guard lock(BackendMutex());
    // The shared pointer copy keeps this backend alive for the call even if SetBackend swaps it
    // out on another thread.
    backend = Backend();
  }
  return backend->ShareText(subject, text);
}

void ShareSheet::SetBackend(std::shared_ptr<ShareBackend> backend) {
  std::lock_guard lock(BackendMutex());
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopShare>();
}

std::shared_ptr<RecordingShare> ShareSheet::UseFake() {
  auto fake = std::make_shared<RecordingShare>();
  SetBackend(fake);
  return fake;
}

void ShareSheet::UseReal() { SetBackend(nullptr); }

}  // namespace platform::device
