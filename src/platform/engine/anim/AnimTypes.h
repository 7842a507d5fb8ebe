#pragma once

namespace engine {

// Registers Animator, Animation, AnimationClip and ParticleSystem, and the
// properties animation tracks can drive (transforms, active switches, UI
// fill amounts, alphas and colours). Safe to call more than once.
void RegisterAnimTypes();

}  // namespace engine
