/*
 * Ties the render types to the names under which reflection knows them.
 */
#include "platform/engine/render/RenderTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

// The strings are what content writes, as in "type": "Mesh", so renaming one breaks assets that
// use it. A new render type needs a line here.
void RegisterRenderTypes() {
  RegisterType<Mesh>("Mesh");
  RegisterType<Material>("Material");
  RegisterType<Texture2D>("Texture2D");
  RegisterType<MeshFilter>("MeshFilter");
  RegisterType<MeshRenderer>("MeshRenderer");
  RegisterType<Light>("Light");
  RegisterType<Camera>("Camera");
  RegisterType<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace engine
