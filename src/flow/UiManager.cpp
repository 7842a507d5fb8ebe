#include "flow/UiManager.h"

#include "platform/engine/prefs/PlayerPrefs.h"
#include "services/FirebaseManager.h"

void UiManager::Awake() { Instance = this; }

void UiManager::OnDestroy() {
  // If another UiManager has registered since, its entry must survive the destruction of this one.
  if (Instance.get() == this) Instance = nullptr;
}

void UiManager::Start() {
  if (auto& fb = Vantoro::Firebase::FirebaseManager::Main) fb->LogEvent("mainmenu_visit", this);
  if (mainMenu) mainMenu->SetActive(true);
  // With nothing stored the default of 1 turns vibration on; any stored value but 0 counts as on.
  // Going through VibrationOnOff keeps the toggle's look in step with the setting.
  VibrationOnOff(engine::PlayerPrefs::GetInt("VibrateCheck", 1) != 0);
}

void UiManager::Reflect(engine::TypeBuilder<UiManager>& t) {
  t.field<&UiManager::mainMenu>()
      .field<&UiManager::tapToPlay>()
      .field<&UiManager::dummyPanel>()
      .field<&UiManager::levelProgressMainMenu>()
      .field<&UiManager::menuCoins>()
      .field<&UiManager::GamePanel>()
      .field<&UiManager::PausePanel>()
      .field<&UiManager::SettingsPanel>()
      .field<&UiManager::saveMePanel>()
      .field<&UiManager::LevelFailPanel>()
      .field<&UiManager::LevelComplete>()
      .field<&UiManager::tramSelectionPanel>()
      .field<&UiManager::InstructionPanel>()
      .field<&UiManager::rateUs>()
      .field<&UiManager::StorePanel>()
      .field<&UiManager::levelcompleteNo>()
      .field<&UiManager::levelFailNo>()
      .field<&UiManager::pauseBtn>()
      .field<&UiManager::lifeBtn1>()
      .field<&UiManager::lifeBtn2>()
      .field<&UiManager::DoubleRewardButton>()
      .field<&UiManager::vibrationOn>()
      .field<&UiManager::vibrationOff>()
      .field<&UiManager::SheildButton>()
      .field<&UiManager::MagnetButton>()
      .field<&UiManager::SheildButtonImg>()
      .field<&UiManager::MagnetButtonImg>()
      .field<&UiManager::_selectedImg>()
      .field<&UiManager::_unselectedImg>()
      .field<&UiManager::SheildAdIcon>()
      .field<&UiManager::MagnetAdIcon>()
      .field<&UiManager::AnimComponent>()
      .op<&UiManager::LevelNo>()
      .op<&UiManager::VibrationOnOff>()
      .op<&UiManager::SettingsBackBtn>()
      .op<&UiManager::SheildOnByAD>()
      .op<&UiManager::MagnetOnByAd>()
      .op<&UiManager::ShieldOn>()
      .op<&UiManager::MagnetOn>()
      .op<&UiManager::ShieldStateUnselect>()
      // Other managers reach the panels from their own Awake and Start.
      .executionOrder(-200);
}

TL_REGISTER_TYPE(UiManager)
