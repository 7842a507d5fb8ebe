#pragma once

namespace engine {

// Registers AudioClip (with its .wav loader), AudioSource and AudioListener.
// Safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine
