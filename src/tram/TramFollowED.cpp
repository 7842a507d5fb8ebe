#include "tram/TramFollowED.h"

#include "services/GameEventsManager.h"

using namespace Vantoro::BroadcastSystem;

void TramFollowED::OnEnable() { GameEventsManager::Trigger("OnTramFollow", std::any(false), 0.1f, DelayType::Scaled); }
void TramFollowED::OnDisable() { GameEventsManager::Trigger("OnTramFollow", std::any(true)); }

TL_REGISTER_TYPE(TramFollowED)
