#pragma once

namespace app::shaders {

// GLSL 3.30 sources of the desktop renderer's programs.
extern const char* const kMeshVs;      // instanced meshes, lit and fogged per vertex
extern const char* const kMeshFs;
extern const char* const kSkyVs;       // the sky gradient over a screen grid
extern const char* const kSkyFs;
extern const char* const kParticleVs;  // camera-facing round particles
extern const char* const kParticleFs;
extern const char* const kUiVs;        // UI quads in screen pixels
// Without its "#version" line: TEXTURED, ROUNDED and FILLED are defined
// (0 or 1) ahead of it for each variant.
extern const char* const kUiFs;

}  // namespace app::shaders
