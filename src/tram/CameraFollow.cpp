/*
 * Publishes itself as the shared instance and, when AssignPlayer is called, points its cameras at
 * the main tram held by TramPlayerManager.
 */
#include "tram/CameraFollow.h"

#include "platform/engine/core/GameObject.h"
#include "tram/TramPlayerManager.h"

void CameraFollow::Start() { instance = this; }

void CameraFollow::OnDestroy() {
  // Another CameraFollow may have taken the slot since; only the current holder clears it.
  if (instance.get() == this) instance = nullptr;
}

void CameraFollow::AssignPlayer() {
  auto* mgr = TramPlayerManager::Instance.get();
  engine::GameObject* tram = mgr ? mgr->MainTramPlayer.get() : nullptr;
  // Without a manager or a tram this is null, and the loop then clears both targets on the
  // cameras.
  engine::Transform* t = tram ? tram->transform() : nullptr;
  for (auto* cam : {FollowCam.get(), startCam.get(), LevelEndCam.get()}) {
    if (!cam) continue;
    cam->follow = t;
    cam->lookAt = t;
    cam->SnapNextUpdate();
  }
}

void CameraFollow::Reflect(engine::TypeBuilder<CameraFollow>& t) {
  t.field<&CameraFollow::FollowCam>()
      .field<&CameraFollow::startCam>()
      .field<&CameraFollow::LevelEndCam>()
      .op("AssignPlayer", &CameraFollow::AssignPlayer)
      // Registered before the tram spawns on the first frame.
      .executionOrder(-200);
}
