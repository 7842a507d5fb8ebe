#include "economy/EconomyTypes.h"

#include "economy/StoreManager.h"
#include "world/PickUpAnim.h"

void RegisterEconomyTypes() {
  engine::RegisterType<StoreManager>("StoreManager");
  // The burst lives on the win panel and only shows what the store paid.
  engine::RegisterType<PickUpAnim>("PickUpAnim");
}
