#include "platform/engine/prefs/WritableCheck.h"

#include <mutex>
#include <utility>

#include "platform/engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

std::mutex& CheckMutex() {
  static std::mutex m;
  return m;
}
PlayerPrefs::WritableCheck& CurrentCheck() {
  static PlayerPrefs::WritableCheck c;
  return c;
}

}  // namespace

void PlayerPrefs::SetWritableCheck(WritableCheck check) {
  std::lock_guard lock(CheckMutex());
  CurrentCheck() = std::move(check);
}

std::optional<bool> WritableCheckSays(const std::filesystem::path& folder) {
  std::lock_guard lock(CheckMutex());
  if (!CurrentCheck()) return std::nullopt;
  return CurrentCheck()(folder);
}

}  // namespace engine
