#pragma once

namespace platform::ads {

// Registers the SDK's content types (the overlay view of its templates).
// Safe to call more than once.
void RegisterAdsSdkTypes();

}  // namespace platform::ads
