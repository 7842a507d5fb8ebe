#pragma once
#include <string>

namespace platform::attribution {

// The app key as it may appear in a log: never whole. Debug builds keep the
// last four characters so a wrong key can be told apart; release builds
// show none.
std::string MaskAppKey(const std::string& appKey, bool debugBuild);

}  // namespace platform::attribution
