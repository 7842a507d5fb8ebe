#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/anim/ParticleSystem.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"

class TramCustomManager;

// The tram-selection screen: browse the trams one at a time, own them for
// coins or by a rewarded ad, and choose the one to drive. Trams are numbered
// as TramPlayerManager::Trams; tram 0 is always owned. The object stands at
// the start of the track: a chosen tram is spawned at its place.
class SelectionManager : public engine::Component {
 public:
  static inline engine::WorldRef<SelectionManager> instance;

  // Where the display models stand (far from the town, seen by the screen's camera).
  static constexpr engine::Vector3 kTramPos{565, 123, -66};
  // Effect clip of a purchase.
  static constexpr int kPurchaseClip = 22;

  int tramSelectionIndex = 0;
  int buyTramIndex = 0;
  std::vector<std::shared_ptr<engine::Prefab>> TramsSelection;
  engine::Vector3 tramPos = kTramPos;
  engine::Ref<engine::Button> LeftBtn, Rightbtn;
  // Entry i - 1 belongs to tram i: tram 0 has no buy buttons.
  std::vector<engine::Ref<engine::Button>> tramsBtn;
  std::vector<engine::Ref<engine::Button>> tramsAdBtn;
  engine::Ref<engine::Button> selectBtn;
  engine::Ref<engine::Text> selectedText;
  engine::Ref<engine::Text> noEnoughCoins;
  engine::Ref<engine::GameObject> TramUnlockPanel;
  engine::Ref<engine::ParticleSystem> tramBuyParticles;
  engine::Ref<engine::GameObject> glowParticles;
  engine::Ref<engine::Camera> tramSelectionCam;
  std::vector<engine::Ref<engine::GameObject>> tramInfo;
  engine::Ref<engine::Text> levelNo, levelNoMenu, currentLevel, nextLevel;
  engine::Ref<engine::GameObject> mainMenu, gamePanel;
  engine::Ref<TramCustomManager> customManager;

  // "TramBuy" + i is 1 (tram 0 always counts as owned).
  static bool IsTramOwned(int tram);
  int TramCount() const { return int(TramsSelection.size()); }

  void InstantiateTramSelection();
  void RightButton();
  void LeftButton();
  void TramBuy(int buyAmount);
  void UnlockTramAdbtn();
  void UnlockTramByAd();
  void TramSelectionLateBtn();
  void tramParticlesStop();
  void LevelTramActive();
  void SpawnPlayerInGP();
  void seletecBtnActive();
  void disableArrows();
  void tramBuyBtnValues();
  void TramAdBtnValues();
  void TramEventsCall();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<SelectionManager>& t);

 private:
  void Browse(int step);
  void ShowDisplayModel();
  void ShowTramInfo();
  // The unlock itself, shared by the coin purchase and the rewarded ad.
  void Unlock(int tram);
  // Shows the select button for an owned tram, else the chosen tram's own
  // button of `perTram` (the buy or the ad buttons), and hides the rest.
  void ShowButtonsFor(const std::vector<engine::Ref<engine::Button>>& perTram);
  engine::Routine ZoomCamera(float fieldOfView);
  void LogEvent(const std::string& name);
  engine::Coroutine zoom_;
};
