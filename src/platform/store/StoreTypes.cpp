/*
 * Registers the dialog view under the type name given as a string.
 */
#include "platform/store/StoreTypes.h"

#include "platform/store/ReviewDialogView.h"

namespace platform::store {

void RegisterStoreTypes() { engine::RegisterType<ReviewDialogView>("ReviewDialogView"); }

}  // namespace platform::store
