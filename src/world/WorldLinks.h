#pragma once
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"

class LevelRefrence;

// The level world's calls into the scene's managers (sounds, the in-level
// coin text, the in-play buttons, the level manager, analytics), each doing
// nothing when the manager is not in the scene, so the world runs in any
// scene. The game's flow fills them in (flow/WorldLinks.cpp).
namespace world_links {

// Plays clip slot `clip` once on the sound manager's audio source `source`.
void PlaySfx(int clip, int source = 0);
// Plays clip slot `clip` on `source` as its own (walk loop) sound, and stops it.
void PlayOnSource(int clip, int source);
void StopSource(int source);
// Hands every audio source of `go` to the sound manager, and applies the
// player's volume and mute settings to all of them.
void AddSoundSources(engine::GameObject* go);
void ApplySoundSettings();

// Whether the revive offer (save-me panel) is on screen.
bool SaveMeShown();
// The shield button: whether it shows its used state (ad icon hidden), and
// making it available again.
bool ShieldButtonUsed();
void ShieldButtonAvailable();
// Whether the pause button reacts.
void SetPauseInteractable(bool on);

// The in-level coin text, or null.
engine::Text* GpCoinsText();
// Counts `text` up from `from` to `to` (0.25 s delay, over 1 s).
void CountText(engine::Text* text, int from, int to);

// Asks the store for its review dialog (once shown, never again).
void ShowReview();

// The root of the level being played, or null.
LevelRefrence* CurrentLevel();
// Whether level number `levelNo` is a bonus level.
bool BonusLevelAt(int levelNo);
// "LevelCompleteFailNo" + 1: the level number shown and logged.
int ShownLevel();
void LogEvent(const std::string& name, const engine::Object* sender);

}  // namespace world_links
