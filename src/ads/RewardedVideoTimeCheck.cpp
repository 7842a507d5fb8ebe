#include "ads/RewardedVideoTimeCheck.h"

#include "services/TimeScaleOwner.h"

void RewardedVideoTimeCheck::OnEnable() { TimeScaleOwner::Request(TimeScaleRequester::RewardedVideo, 0); }
void RewardedVideoTimeCheck::OnDisable() { TimeScaleOwner::Release(TimeScaleRequester::RewardedVideo); }

TL_REGISTER_TYPE(RewardedVideoTimeCheck)
