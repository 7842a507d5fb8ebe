#pragma once
#include <vector>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Component.h"
#include "platform/spline/TrackSpline.h"

// What the services and the tram read of the level being played. The level
// manager builds the level; its folder (flow) fills these calls in, and each
// answers null while no level is being played.
namespace level_links {

// The sound sources the level template hands to the sound manager.
const std::vector<engine::Ref<engine::AudioSource>>* LevelSoundSources();
// The level's track, or null when the level has none.
engine::Ref<platform::spline::TrackSpline> LevelTrack();

}  // namespace level_links
