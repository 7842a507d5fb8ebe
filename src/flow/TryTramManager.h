#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/tween/TweenAnimation.h"

// The try-this-tram offer: on its levels a pop-up shows another tram before
// the level starts, and a rewarded ad lends it for this one level; an
// in-game button can offer the same trial during play until the pick-up.
// A trial is never stored: the next load of the game scene brings back the
// chosen tram. The object stands at the start of the track, where a lent
// tram is put.
class TryTramManager : public engine::Component {
 public:
  static inline engine::WorldRef<TryTramManager> instance;

  static constexpr engine::Vector3 kTramPos{565, 123, -66};

  // Display models and button icons, numbered as TramPlayerManager::Trams.
  std::vector<std::shared_ptr<engine::Prefab>> _trams;
  std::vector<std::shared_ptr<engine::Sprite>> _tramsIcon;
  engine::Ref<engine::Image> _tramButtonIcon;
  engine::Ref<engine::GameObject> _popUpTramPanel, _TryPopBg, _TramPopCam;
  engine::Ref<engine::GameObject> _mainMenu;
  // Slides the in-game try button in and out (tweens with id "GamePlayTryButton").
  engine::Ref<platform::tween::TweenAnimation> _TryPopIconButton;
  engine::Ref<engine::GameObject> _popUpTramObj;
  int tramIndex = 0;
  engine::Vector3 _tramPos = kTramPos;
  bool IsTryTramGranted = false;
  // Set by the scene to take the in-game button away (at the pick-up stop).
  bool IsTryTramButtonActive = false;

  void OnOffOthers();
  void InitTramOnPopUp();
  void TryTramAdbtn();
  void Later();
  void SpawnPlayerInGP();
  void TryGPButtonOnGp();
  void TryOnGp(bool check);
  void TryTramAdbtnGameplay();

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<TryTramManager>& t);

 private:
  engine::Routine TryButtonWhileOffered();
  // Asks for the rewarded ad; `prefix` starts the analytics names ("" or "GP_").
  void AskForTrial(const std::string& prefix, bool fromGameplay);
  bool popUpOpen_ = false;
  void LogEvent(const std::string& name);
};
