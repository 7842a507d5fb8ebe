#pragma once
#include <string>

namespace platform::desktop::shaders {

enum class Stage { Vertex, Fragment };

// A whole source: the prelude every program shares (the GLSL version, then
// `uView` and `uProj` for a vertex stage or `fragColor` for a fragment
// stage) ahead of one of the bodies below. `defines` ("#define X 1\n"
// lines) go right after the version line.
std::string Source(Stage stage, const char* body, const std::string& defines = "");

// GLSL 3.30 bodies of the desktop renderer's programs, without the prelude.
extern const char* const kMeshVs;      // instanced meshes, lit and fogged per vertex
extern const char* const kMeshFs;
extern const char* const kSkyVs;       // the sky gradient over a screen grid
extern const char* const kSkyFs;
extern const char* const kParticleVs;  // camera-facing round particles
extern const char* const kParticleFs;
extern const char* const kUiVs;        // UI quads in screen pixels
// Built in variants: TEXTURED, ROUNDED and FILLED are defined (0 or 1).
extern const char* const kUiFs;

}  // namespace platform::desktop::shaders
