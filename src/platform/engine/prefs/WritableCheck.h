#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// What the check a test set with PlayerPrefs::SetWritableCheck says of
// `folder`; nothing when none is set, and the build's own answer holds.
// Every build's data folder asks it before it writes there.
std::optional<bool> WritableCheckSays(const std::filesystem::path& folder);

}  // namespace engine
