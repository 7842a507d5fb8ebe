/*
 * Enabling sets the time scale to 0 and disabling sets it to 1, with no earlier value kept.
 */
#include "ads/RewardedVideoTimeCheck.h"

#include "platform/engine/time/Time.h"

void RewardedVideoTimeCheck::OnEnable() { engine::Time::timeScale = 0; }
void RewardedVideoTimeCheck::OnDisable() { engine::Time::timeScale = 1; }
