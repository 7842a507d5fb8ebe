#pragma once

namespace engine {

// Registers Mesh, Material, MeshFilter, MeshRenderer, Light, Camera and
// SceneRenderSettings. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
