#pragma once

class TramCustomManager;
class TramPlayerManager;
namespace engine {
class Transform;
}

// Puts tram template `index` of the spawner in play in place of the tram the
// player drives now: made at `spot`, set on the level's track and dressed in
// the applied body material (when `materials` is given). The caller has
// checked that the template exists.
void SwapPlayerTram(TramPlayerManager& players, int index, const engine::Transform& spot, TramCustomManager* materials);
