#pragma once
// The GL entry points the renderer draws with: OpenGL 3.3 core through
// libepoxy on the desktop, OpenGL ES 3.0 (the browser's WebGL 2) in the web
// build, which defines TRAMLINE_GLES. The renderer keeps to what both have.
#ifdef TRAMLINE_GLES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
