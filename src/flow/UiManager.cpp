#include "flow/UiManager.h"

#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"

void UiManager::Awake() { Instance = this; }

void UiManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void UiManager::Start() {
  if (auto& fb = Vantoro::Firebase::FirebaseManager::Main) fb->LogEvent("mainmenu_visit", this);
  if (mainMenu) mainMenu->SetActive(true);
  VibrationOnOff(engine::PlayerPrefs::GetInt("VibrateCheck", 1) != 0);
}

void UiManager::Reflect(engine::TypeBuilder<UiManager>& t) {
  t.field("mainMenu", &UiManager::mainMenu)
      .field("tapToPlay", &UiManager::tapToPlay)
      .field("dummyPanel", &UiManager::dummyPanel)
      .field("levelProgressMainMenu", &UiManager::levelProgressMainMenu)
      .field("GamePanel", &UiManager::GamePanel)
      .field("PausePanel", &UiManager::PausePanel)
      .field("SettingsPanel", &UiManager::SettingsPanel)
      .field("saveMePanel", &UiManager::saveMePanel)
      .field("LevelFailPanel", &UiManager::LevelFailPanel)
      .field("LevelComplete", &UiManager::LevelComplete)
      .field("tramSelectionPanel", &UiManager::tramSelectionPanel)
      .field("InstructionPanel", &UiManager::InstructionPanel)
      .field("rateUs", &UiManager::rateUs)
      .field("StorePanel", &UiManager::StorePanel)
      .field("levelcompleteNo", &UiManager::levelcompleteNo)
      .field("levelFailNo", &UiManager::levelFailNo)
      .field("pauseBtn", &UiManager::pauseBtn)
      .field("lifeBtn1", &UiManager::lifeBtn1)
      .field("lifeBtn2", &UiManager::lifeBtn2)
      .field("DoubleRewardButton", &UiManager::DoubleRewardButton)
      .field("vibrationOn", &UiManager::vibrationOn)
      .field("vibrationOff", &UiManager::vibrationOff)
      .field("SheildButton", &UiManager::SheildButton)
      .field("MagnetButton", &UiManager::MagnetButton)
      .field("SheildButtonImg", &UiManager::SheildButtonImg)
      .field("MagnetButtonImg", &UiManager::MagnetButtonImg)
      .field("_selectedImg", &UiManager::_selectedImg)
      .field("_unselectedImg", &UiManager::_unselectedImg)
      .field("SheildAdIcon", &UiManager::SheildAdIcon)
      .field("MagnetAdIcon", &UiManager::MagnetAdIcon)
      .field("AnimComponent", &UiManager::AnimComponent)
      .op("LevelNo", &UiManager::LevelNo)
      .op("VibrationOnOff", &UiManager::VibrationOnOff)
      .op("SettingsBackBtn", &UiManager::SettingsBackBtn)
      .op("SheildOnByAD", &UiManager::SheildOnByAD)
      .op("MagnetOnByAd", &UiManager::MagnetOnByAd)
      .op("ShieldOn", &UiManager::ShieldOn)
      .op("MagnetOn", &UiManager::MagnetOn)
      .op("ShieldStateUnselect", &UiManager::ShieldStateUnselect)
      // Other managers reach the panels from their own Awake and Start.
      .executionOrder(-200);
}
