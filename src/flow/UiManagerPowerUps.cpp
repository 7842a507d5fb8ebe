#include "flow/UiManager.h"

// The power-up controls come with the shield and magnet; until then the
// buttons do nothing.
void UiManager::SheildOnByAD() {}
void UiManager::MagnetOnByAd() {}
void UiManager::ShieldOn() {}
void UiManager::MagnetOn() {}
void UiManager::ShieldStateUnselect() {}
