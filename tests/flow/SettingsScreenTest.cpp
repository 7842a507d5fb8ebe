/*
 * Plays the settings and pause controls of the game scene with injected taps and drags, and checks
 * that each change reaches the stored preferences, the live audio sources and the icons. The path
 * under test runs from a control through the sound and music managers or the vibration switch into
 * PlayerPrefs, and back again when a scene or a whole new world loads. Manager instances are
 * replaced by such loads, so they are read again afterwards; the background music object is the
 * exception and must survive a scene reload. The leave button is also tested against the remote
 * switch that decides on an interstitial.
 */
#include <algorithm>

#include "flow/ScreensFixture.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/SceneManager.h"
#include "services/BackGroundMusic.h"
#include "services/MusicManager.h"
#include "services/SoundManager.h"

using engine::PlayerPrefs;
using Vantoro::Firebase::FirebaseManager;

namespace {

class SettingsScreen : public ScreensTest {
 protected:
  // Loads the scene anew, so pointers to scene objects taken before this call are stale. The
  // assertion only leaves this helper; the calling test carries on after a failure.
  void OpenSettings() {
    LoadScene(1);
    Click("Settings Button");
    ASSERT_TRUE(UiManager::Instance->SettingsPanel->activeInHierarchy());
  }
  // Reads the image's own enabled flag, not whether its object is active, so it also works for
  // icons inside a closed panel. The name must belong to an object with an Image, since the result
  // is used directly.
  static bool Shown(const char* name) { return Get<engine::Image>(name)->enabled(); }
};

TEST_F(SettingsScreen, FirstLaunchWritesTheDefaultsAndShowsEverythingOn) {
  LoadScene(1);
  // The fallback of -1 can't match, so these pass only if the first launch really wrote the keys.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sound", -1), 0.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music", -1), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("VibrateCheck", -1), 1);
  for (const char* on : {"Menu Sound On Icon", "Game Sound On Icon", "Menu Music On Icon", "Game Music On Icon",
                         "Vibration Icon On", "Vibration On Plate"})
    EXPECT_TRUE(Shown(on)) << on;
  for (const char* off : {"Menu Sound Off Icon", "Game Sound Off Icon", "Menu Music Off Icon", "Game Music Off Icon",
                          "Vibration Icon Off", "Vibration Off Plate"})
    EXPECT_FALSE(Shown(off)) << off;
  for (const char* s : {"Menu Sound Slider", "Game Sound Slider", "Menu Music Slider", "Game Music Slider"}) {
    EXPECT_TRUE(Get<engine::Slider>(s)->interactable) << s;
    EXPECT_FLOAT_EQ(Get<engine::Slider>(s)->value(), 0.5f) << s;
  }
  EXPECT_TRUE(UiManager::Instance->mainMenu->activeInHierarchy());
  EXPECT_EQ(Count("mainmenu_visit"), 1);
  // Restoring the toggle's look at start is not the player's choice.
  EXPECT_FALSE(Logged("setting_vibration_on"));
  EXPECT_FALSE(Logged("setting_vibration_off"));
}

// The player's settings file is the one a restarted game opens again.
TEST_F(SettingsScreen, MutesVolumesAndVibrationSetByTheControlsLastThroughARestart) {
  // The process id keeps test runs side by side out of each other's files, and a leftover folder
  // is removed so the game starts without settings.
  const auto dataDir = std::filesystem::temp_directory_path() / ("tramline-player-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dataDir));
  OpenSettings();
  engine::AudioSource* music = MusicManager::instance->audioSource.get();
  ASSERT_NE(music, nullptr);
  Click("Menu Sound Toggle");
  Drag("Menu Music Slider", 0.25f);
  Click("Vibration Off Button");

  EXPECT_EQ(PlayerPrefs::GetInt("soundmuted", 0), 1);
  // A press lands only near 0.25, so the value actually stored is kept and compared exactly after
  // the restart.
  float musicVolume = PlayerPrefs::GetFloat("music", -1);
  EXPECT_NEAR(musicVolume, 0.25f, 0.05f);
  EXPECT_FLOAT_EQ(music->volume, musicVolume);
  for (auto& s : SoundManager::instance->soundSources) EXPECT_TRUE(s->mute);
  EXPECT_EQ(PlayerPrefs::GetInt("VibrateCheck", -1), 0);
  EXPECT_TRUE(Logged("setting_vibration_off"));

  // The game quits and starts again: a new world, the file opened anew.
  Restart(RemoteSwitches(false));
  // The store is detached before the folder is opened again, so the values below have to come from
  // the file and not from memory.
  PlayerPrefs::UseStore(nullptr);
  ASSERT_TRUE(PlayerPrefs::OpenDefault(dataDir));
  // Checked before the scene loads, so the mute is known to come from the file and not from a
  // manager's start.
  ASSERT_EQ(PlayerPrefs::GetInt("soundmuted", 0), 1);
  LoadScene(1);
  auto* sm = SoundManager::instance.get();
  ASSERT_NE(sm, nullptr);
  EXPECT_TRUE(sm->soundMuted);
  // A muted start also has to lock the sound sliders and dim them to half opacity, not just
  // silence the sources.
  for (auto& s : sm->soundSlider) EXPECT_FALSE(s->interactable);
  for (auto& img : sm->sliderOpacity) EXPECT_FLOAT_EQ(img->color.a, 0.5f);
  for (auto& s : sm->soundSources) EXPECT_TRUE(s->mute);
  EXPECT_TRUE(Shown("Menu Sound Off Icon"));
  EXPECT_FALSE(Shown("Menu Sound On Icon"));
  for (auto& s : MusicManager::instance->musicSlider) EXPECT_FLOAT_EQ(s->value(), musicVolume);
  EXPECT_TRUE(Shown("Vibration Icon Off"));
  EXPECT_FALSE(Shown("Vibration Icon On"));
  EXPECT_FLOAT_EQ(MusicManager::instance->audioSource->volume, musicVolume);
  // Detached before its folder is deleted, so no store is left on a removed file.
  PlayerPrefs::UseStore(nullptr);
  std::filesystem::remove_all(dataDir);
}

// The menu and in-game sliders share the one key "sound". Dragging the in-game one to 0.8 stores
// about 0.8, and the menu one to 0.3 then stores about 0.3. Tapping the mute toggle writes the
// in-game slider's value again, so the key returns to about 0.8.
TEST_F(SettingsScreen, TheSliderChangedLastIsStoredAndTheToggleStoresTheInGameOne) {
  LoadScene(1);
  // Drag does not check that its slider is showing, so the pause panel is opened by hand and given
  // a frame before the press.
  UiManager::Instance->PausePanel->SetActive(true);
  Frames(1);
  Drag("Game Sound Slider", 0.8f);
  float inGame = PlayerPrefs::GetFloat("sound", -1);
  EXPECT_NEAR(inGame, 0.8f, 0.05f);
  UiManager::Instance->PausePanel->SetActive(false);
  Click("Settings Button");
  Drag("Menu Sound Slider", 0.3f);
  EXPECT_NEAR(PlayerPrefs::GetFloat("sound", -1), 0.3f, 0.05f);
  for (auto& s : SoundManager::instance->soundSources)
    EXPECT_NEAR(s->volume, 0.3f, 0.05f) << "the slider moved last sets every source";
  Click("Menu Sound Toggle");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sound", -1), inGame);
}

TEST_F(SettingsScreen, ADestroyedSourceNeitherStopsTheVolumeBeingStoredNorTheOthersChanging) {
  OpenSettings();
  auto* sm = SoundManager::instance.get();
  auto* car = engine::GameObject::Create("Traffic Car")->AddComponent<engine::AudioSource>();
  // The list keeps its entry after the car is destroyed, so the volume and mute changes below both
  // meet a dead source.
  sm->soundSources.push_back(car);
  engine::Object::Destroy(car->gameObject());
  Frames(1);
  Drag("Menu Sound Slider", 0.9f);
  EXPECT_NEAR(PlayerPrefs::GetFloat("sound", -1), 0.9f, 0.05f);
  EXPECT_NEAR(sm->soundSources[0]->volume, 0.9f, 0.05f);
  Click("Menu Sound Toggle");
  EXPECT_EQ(PlayerPrefs::GetInt("soundmuted", 0), 1);
  EXPECT_TRUE(sm->soundSources[0]->mute);
}

TEST_F(SettingsScreen, AReloadKeepsOneMusicObjectPlayingAndTheSettingsReachIt) {
  LoadScene(1);
  auto* first = BackGroundMusic::backGroundMusic.get();
  ASSERT_NE(first, nullptr);
  auto* source = first->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  // Taken once the music is playing; the two reloads must add nothing to it.
  int starts = audio->PlayCount("music_loop");
  for (int i = 0; i < 2; ++i) {
    engine::SceneManager::LoadScene(1);
    Frames(3);
  }
  EXPECT_EQ(engine::FindObjectsOfType<BackGroundMusic>(true).size(), 1u);
  EXPECT_EQ(BackGroundMusic::backGroundMusic.get(), first);
  EXPECT_EQ(audio->PlayCount("music_loop"), starts) << "the music never restarts";
  // The reloaded scene's manager must have picked up the surviving source, or the toggle below
  // would not reach the music that is heard.
  EXPECT_EQ(MusicManager::instance->audioSource.get(), source);
  Click("Settings Button");
  Click("Menu Music Toggle");
  EXPECT_TRUE(source->mute) << "the surviving music hears the toggle";
  EXPECT_EQ(PlayerPrefs::GetInt("musicmuted", 0), 1);
}

TEST_F(SettingsScreen, ButtonClicksPlayTheirClipOnTheEffectsSource) {
  OpenSettings();
  // Opening the settings is itself a button tap, so only the increase from here counts.
  int before = audio->PlayCount("click");
  Click("Vibration On Button");
  EXPECT_EQ(audio->PlayCount("click"), before + 1);
}

// The gate the obstacle hits go through: only "VibrateCheck" = 1 buzzes.
TEST_F(SettingsScreen, VibrationGateFollowsTheStoredSwitch) {
  struct Case {
    int stored;  // -1: no key
    size_t pulses;
  };
  // The value 2 shows that the switch is compared with 1 and not merely tested for being non-zero;
  // a missing key counts as off.
  for (Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    pulses->Clear();
    PlayerPrefs::DeleteKey("VibrateCheck");
    if (c.stored >= 0) PlayerPrefs::SetInt("VibrateCheck", c.stored);
    SoundManager::Vibrate();
    ASSERT_EQ(pulses->Pulses().size(), c.pulses) << "VibrateCheck " << c.stored;
    if (c.pulses) {
      EXPECT_EQ(pulses->Pulses()[0],
                (platform::device::VibrationPulse{100, platform::device::Vibration::kDefaultAmplitude}));
    }
  }
  // Switched off in the settings, a hit does not buzz.
  OpenSettings();
  Click("Vibration Off Button");
  // Cleared after the tap so that only the call to Vibrate is judged.
  pulses->Clear();
  SoundManager::Vibrate();
  EXPECT_TRUE(pulses->Pulses().empty());
  Click("Vibration On Button");
  SoundManager::Vibrate();
  // Nothing was cleared since the switch went on, so a single pulse also means that tapping the
  // button gave none.
  EXPECT_EQ(pulses->Pulses().size(), 1u);
}

TEST_F(SettingsScreen, LeavingShowsTheInterstitialOnlyWhenTheRemoteSwitchSaysSo) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "SettingBackAd on" : "SettingBackAd off");
    Restart(RemoteSwitches(on));
    bool read = false;
    // An unreadable switch also means no interstitial, so without this check the off case could
    // pass for the wrong reason.
    ASSERT_TRUE(FirebaseManager::Main->TryGetBool("SettingBackAd", read));
    OpenSettings();
    // Created after the scene has loaded, so that it replaces the scene's own ads manager.
    auto* ads = UseScriptedAds();
    // Drops what loading and opening the panel logged; the exact list below must start with the
    // tap.
    events.clear();
    Click("Settings Back Button");
    EXPECT_EQ(Count("setting_back"), 1);
    EXPECT_FALSE(UiManager::Instance->SettingsPanel->activeInHierarchy());
    ASSERT_EQ(ads->interstitials.size(), on ? 1u : 0u);
    if (!on) continue;
    // All three callbacks are run by hand in this order, unlike a real ad, to see that each logs
    // its own event.
    ScriptedAds::Run(ads->interstitials[0].open);
    ScriptedAds::Run(ads->interstitials[0].close);
    ScriptedAds::Run(ads->interstitials[0].fail);
    EXPECT_EQ(events, (std::vector<std::string>{"setting_back", "Settings_Back_MainMenuInterstitial_Showed",
                                                "Settings_Back_MainMenuInterstitial_Closed",
                                                "Settings_Back_MainMenuInterstitial_Failed"}));
  }
}

// Remote values that cannot be read (no gateway, or not set up yet) fall
// back to no interstitial instead of failing the control.
TEST_F(SettingsScreen, AnUnreadableSwitchMeansNoInterstitial) {
  // With no defaults there is no key to wait for, so the fixture returns without waiting for
  // remote values.
  Restart({});
  OpenSettings();
  auto* ads = UseScriptedAds();
  Click("Settings Back Button");
  EXPECT_TRUE(ads->interstitials.empty());
  EXPECT_EQ(Count("setting_back"), 1);
  EXPECT_FALSE(UiManager::Instance->SettingsPanel->activeInHierarchy());
}

// Both labels come from one stored number: 6 reads as level 6 on the win screen and as level 7,
// one more, on the fail screen.
TEST_F(SettingsScreen, LevelLabelsShowTheWonLevelAndTheOneToRetry) {
  PlayerPrefs::SetInt("LevelCompleteFailNo", 6);
  LoadScene(1);
  UiManager::Instance->LevelNo();
  EXPECT_EQ(UiManager::Instance->levelcompleteNo->text, "LEVEL 6");
  EXPECT_EQ(UiManager::Instance->levelFailNo->text, "LEVEL 7");
}

}  // namespace
