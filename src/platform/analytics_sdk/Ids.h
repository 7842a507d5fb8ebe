#pragma once
#include <string>

namespace platform::analytics {

// 32 random hex digits: unique across runs and processes without coordination.
std::string NewRandomId();

}  // namespace platform::analytics
