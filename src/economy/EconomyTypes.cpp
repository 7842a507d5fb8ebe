#include "economy/EconomyTypes.h"

#include "economy/StoreManager.h"
#include "economy/PickUpAnim.h"
#include "economy/MaterialColorChanger.h"

void RegisterEconomyTypes() {
  engine::RegisterType<StoreManager>("StoreManager");
  // The burst lives on the win panel and only shows what the store paid.
  engine::RegisterType<PickUpAnim>("PickUpAnim");
  engine::RegisterType<MaterialColorChanger>("MaterialColorChanger");
}
