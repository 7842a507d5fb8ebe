#pragma once
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"

// Shows one of a set of trams standing side by side under the start camera.
// Nothing in the game calls it; controls may.
class GameManager : public engine::Component {
 public:
  engine::Ref<platform::camera::VirtualCamera> _startCam, _followCam;
  std::vector<engine::Ref<engine::Transform>> Trams;

  void SelectTram(int tramindex);
  static void Reflect(engine::TypeBuilder<GameManager>& t);
};
