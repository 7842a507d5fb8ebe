/*
 * Takes a snapshot of the world for one frame. Collect copies screen size and render settings
 * first, then the cameras, then walks the objects for meshes, lights and billboards. Most values
 * are copied, but a MeshDraw shares its mesh by pointer, so later edits to that mesh show through
 * the snapshot.
 */
#include "platform/engine/render/RenderScene.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"

namespace engine {

SurfaceLook RenderScene::LookOf(const Material* m) {
  SurfaceLook l;
  // No material means the SurfaceLook defaults: flat, white and opaque.
  if (!m) return l;
  l.style = m->style();
  l.color = m->mainColor();
  l.transparent = m->transparent();
  // The mere presence of the entry turns the rim on, whatever its colour.
  if (auto it = m->colors.values.find(std::string_view("_RimColor")); it != m->colors.values.end()) {
    l.hasRim = true;
    l.rimColor = it->second;
  }
  return l;
}

RenderScene RenderScene::Collect(bool camerasOnly) {
  RenderScene s;
  s.width = Screen::width();
  s.height = Screen::height();
  s.fog = {RenderSettings::fog,        RenderSettings::fogColor,         RenderSettings::fogMode,
           RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
  s.ambient = RenderSettings::ambientLight;
  s.sky = RenderSettings::skyboxColor;
  // Without a world the result still carries size, fog, ambient light and sky, but no cameras.
  if (!World::Exists()) return s;

  for (Camera* c : Camera::allCameras()) {
    CameraView v;
    v.name = c->name();
    v.view = c->worldToCameraMatrix();
    v.projection = c->projectionMatrix();
    v.position = c->transform()->position();
    v.forward = c->transform()->forward();
    v.clearFlags = c->clearFlags;
    v.backgroundColor = c->backgroundColor;
    v.depth = c->depth;
    v.cullingMask = c->cullingMask;
    v.nearClip = c->nearClipPlane;
    v.farClip = c->farClipPlane;
    s.cameras.push_back(std::move(v));
  }
  if (camerasOnly) return s;

  for (GameObject* go : World::Get().AllObjects()) {
    // Objects awaiting destruction are still in the list and must not be drawn.
    if (go->destroyPending() || !go->activeInHierarchy()) continue;
    for (auto& comp : go->components()) {
      Component* c = comp.get();
      if (c->destroyPending() || !c->enabled()) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
        auto* filter = go->GetComponent<MeshFilter>();
        std::shared_ptr<Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
        // This skips only the current component; the object's lights and billboards are still
        // collected.
        if (!mesh || mesh->triangles.empty()) continue;
        MeshDraw d;
        d.mesh = mesh;
        d.world = go->transform()->localToWorldMatrix();
        // Only the first material counts; further entries in `materials` have no effect here.
        d.look = LookOf(r->sharedMaterial().get());
        d.layer = go->layer;
        d.objectId = go->GetInstanceID();
        s.meshes.push_back(std::move(d));
      } else if (auto* l = dynamic_cast<Light*>(c)) {
        s.lights.push_back(
            {l->type, l->color, l->intensity, go->transform()->position(), go->transform()->forward(), l->range});
      } else if (auto* b = dynamic_cast<const BillboardSource*>(c)) {
        // BillboardSource is not a Component, so the cast finds classes that derive from both.
        BillboardBatch batch;
        batch.layer = go->layer;
        b->CollectBillboards(batch);
        // A source with nothing live adds no batch.
        if (!batch.particles.empty()) s.particles.push_back(std::move(batch));
      }
    }
  }
  return s;
}

}  // namespace engine
