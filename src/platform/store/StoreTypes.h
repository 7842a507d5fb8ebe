#pragma once

namespace platform::store {

// Registers the store services' content types (the review dialog's view).
// Safe to call more than once.
void RegisterStoreTypes();

}  // namespace platform::store
