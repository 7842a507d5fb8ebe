#pragma once
#include "platform/engine/ui/Button.h"

// The economy's calls into the game's flow (the level manager and the
// panels), which the flow fills in; each does nothing, or answers no, when
// its manager is not in the scene.
namespace economy_links {

// Whether the level being played is a bonus level.
bool BonusLevelPlaying();
// Marks that a double reward was asked for on this win panel.
void DoubleRewardAsked();
// The win panel's double-reward button, or null.
engine::Button* DoubleRewardButton();

}  // namespace economy_links
