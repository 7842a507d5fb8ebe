#include "flow/PlayerTramSwap.h"

#include "flow/TramCustomManager.h"
#include "platform/engine/core/Transform.h"
#include "tram/TramPlayerManager.h"

void SwapPlayerTram(TramPlayerManager& players, int index, const engine::Transform& spot, TramCustomManager* materials) {
  if (players.MainTramPlayer) engine::Object::Destroy(players.MainTramPlayer.get());
  players.MainTramPlayer = engine::Instantiate(players.Trams[size_t(index)], spot.position(), spot.rotation());
  players.GetSpline();
  if (materials) materials->SetTramMatOnStart();
}
