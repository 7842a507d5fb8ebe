#include "flow/GameManager.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"

void GameManager::SelectTram(int tramindex) {
  // Checked before anything is switched off, so a bad index leaves the scene as it was.
  if (tramindex < 0 || tramindex >= int(Trams.size()) || !Trams[size_t(tramindex)]) {
    engine::Debug::LogWarning("No tram " + std::to_string(tramindex) + " to show");
    return;
  }
  if (_followCam) _followCam->gameObject()->SetActive(false);
  if (_startCam) _startCam->gameObject()->SetActive(true);
  for (auto& t : Trams)
    if (t) t->gameObject()->SetActive(false);
  engine::Transform* chosen = Trams[size_t(tramindex)].get();
  chosen->gameObject()->SetActive(true);
  // The follow camera is inactive now but gets its target too, so it is on the right tram when
  // switched on.
  for (auto* cam : {_startCam.get(), _followCam.get()})
    if (cam) cam->follow = chosen;
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
  t.field<&GameManager::_startCam>()
      .field<&GameManager::_followCam>()
      .field<&GameManager::Trams>()
      .op<&GameManager::SelectTram>();
}

TL_REGISTER_TYPE(GameManager)
