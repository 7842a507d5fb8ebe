#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Reads a remote-configuration switch as the configuration service does:
// "true"/"false", "1"/"0", "yes"/"no" and "on"/"off", any case, surrounding
// spaces ignored. Anything else is not a boolean.
std::optional<bool> ParseConfigBool(std::string_view text);

}  // namespace engine
