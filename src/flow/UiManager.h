#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/tween/TweenAnimation.h"

// The game scene's registry of panels, labels and buttons: every other part
// of the game reaches the UI through UiManager::Instance. It also keeps the
// win and fail panels' level labels, the vibration setting, and the
// interstitial on leaving the settings panel.
class UiManager : public engine::Component {
 public:
  // The manager of the loaded game scene; set in Awake.
  static inline engine::WorldRef<UiManager> Instance;

  // Panels and overlays, shown and hidden by (de)activating them.
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> dummyPanel;
  engine::Ref<engine::GameObject> levelProgressMainMenu;
  // The menu's coin balance, which goes with the level badge when a level
  // starts, so the game's own top bar never shows under it.
  engine::Ref<engine::GameObject> menuCoins;
  engine::Ref<engine::GameObject> GamePanel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::Ref<engine::GameObject> SettingsPanel;
  engine::Ref<engine::GameObject> saveMePanel;
  engine::Ref<engine::GameObject> LevelFailPanel;
  engine::Ref<engine::GameObject> LevelComplete;
  engine::Ref<engine::GameObject> tramSelectionPanel;
  engine::Ref<engine::GameObject> InstructionPanel;
  engine::Ref<engine::GameObject> rateUs;
  // The coin store (its behaviour is StoreManager's).
  engine::Ref<engine::GameObject> StorePanel;

  // Labels and buttons.
  engine::Ref<engine::Text> levelcompleteNo;
  engine::Ref<engine::Text> levelFailNo;
  engine::Ref<engine::Button> pauseBtn;
  engine::Ref<engine::Button> lifeBtn1;
  engine::Ref<engine::Button> lifeBtn2;
  engine::Ref<engine::Button> DoubleRewardButton;
  // The vibration toggle's look when on and when off, two images each.
  std::vector<engine::Ref<engine::Image>> vibrationOn;
  std::vector<engine::Ref<engine::Image>> vibrationOff;

  // Power-up controls of the in-game panel.
  engine::Ref<engine::Button> SheildButton;
  engine::Ref<engine::Button> MagnetButton;
  engine::Ref<engine::Image> SheildButtonImg;
  engine::Ref<engine::Image> MagnetButtonImg;
  // Faces of an active and of an available power-up.
  std::shared_ptr<engine::Sprite> _selectedImg;
  std::shared_ptr<engine::Sprite> _unselectedImg;
  // Badges telling that an advertisement unlocks the power-up.
  engine::Ref<engine::GameObject> SheildAdIcon;
  engine::Ref<engine::GameObject> MagnetAdIcon;
  // Slide tweens of the in-game buttons (id "GamePlayButton").
  engine::Ref<platform::tween::TweenAnimation> AnimComponent;

  // Win panel: "LEVEL " + c; fail panel: "LEVEL " + (c + 1), with c the
  // stored "LevelCompleteFailNo".
  void LevelNo();
  // Shows the toggle's on or off look and stores "VibrateCheck" (1 or 0).
  void VibrationOnOff(bool On);
  // The settings panel's back control.
  void SettingsBackBtn();

  // Power-ups: the shield and magnet buttons ask for a rewarded
  // advertisement; the reward switches the power-up on.
  void SheildOnByAD();
  void MagnetOnByAd();
  void ShieldOn();
  void MagnetOn();
  // The shield button is available again once the shield has run out.
  void ShieldStateUnselect();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<UiManager>& t);
};
