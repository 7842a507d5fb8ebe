#include <gtest/gtest.h>

#include "flow/GamePlay.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/RecordingAudioBackend.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/time/Time.h"
#include "services/FirebaseManager.h"
#include "services/SoundManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// The tram's running sound in the game scene, heard through a recording mixer.
class RideSoundTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    audio = std::make_shared<RecordingAudioBackend>();
    Audio::SetBackend(audio);
    GameObject* fb = GameObject::Create("FirebaseManager");
    fb->SetActive(false);
    Object::DontDestroyOnLoad(fb);
    Vantoro::Firebase::FirebaseManager::Main = fb->AddComponent<Vantoro::Firebase::FirebaseManager>();
    Time::timeScale = 1;
    LoadScene(1);
    hum = Voice("engine_hum_loop");
    rail = Voice("rail_loop");
    ASSERT_TRUE(hum && rail);
  }
  void TearDown() override {
    InputFeed::ReleaseKey(KeyCode::Space);
    GameTest::TearDown();
    Audio::SetBackend(nullptr);
    Time::timeScale = 1;
  }
  VoiceId Voice(const std::string& clip) const {
    for (auto& e : audio->events)
      if (e.kind == RecordingAudioBackend::Kind::Play && e.clip == clip) return e.voice;
    return 0;
  }
  const VoiceSettings& Now(VoiceId v) const { return *audio->Current(v); }

  std::shared_ptr<RecordingAudioBackend> audio;
  VoiceId hum = 0, rail = 0;
};

TEST_F(RideSoundTest, HumAndRailsFollowTheSpeedOnTheEffectsSettingAndStopWithThePause) {
  const float effects = SoundManager::instance->effectVolume;
  ASSERT_GT(effects, 0.f);
  // Standing at the start: a low hum, the rails silent.
  EXPECT_TRUE(Now(hum).loop);
  EXPECT_GT(Now(hum).volume, 0.f);
  EXPECT_EQ(Now(rail).volume, 0.f);
  const float idlePitch = Now(hum).pitch, idleHum = Now(hum).volume;

  InputFeed::PressKey(KeyCode::Space);
  Seconds(1);
  const float slowRail = Now(rail).volume, slowPitch = Now(hum).pitch;
  EXPECT_GT(slowRail, 0.f) << "the wheels are heard once the tram rolls";
  EXPECT_GT(slowPitch, idlePitch);
  Seconds(2);
  EXPECT_GT(Now(hum).pitch, slowPitch) << "the motor rises with the speed";
  EXPECT_GT(Now(hum).volume, idleHum);
  EXPECT_GE(Now(rail).volume, slowRail);
  EXPECT_GT(Now(rail).pitch, 1.f) << "near top speed the joints clack faster than the clip";
  EXPECT_LE(Now(hum).volume, effects) << "never above the effects volume";

  // Muting the effects mutes both loops; a pause silences them.
  SoundManager::instance->onSoundButtonPress();
  Frames(2);
  EXPECT_TRUE(Now(hum).mute);
  EXPECT_TRUE(Now(rail).mute);
  SoundManager::instance->onSoundButtonPress();
  Time::timeScale = 0;
  Frames(2);
  EXPECT_FALSE(Now(hum).mute);
  EXPECT_EQ(Now(hum).volume, 0.f);
  EXPECT_EQ(Now(rail).volume, 0.f);
}

TEST_F(RideSoundTest, TheBellRingsWhenTheTramSetsOffAfterStanding) {
  const int before = audio->PlayCount("tram_bell");
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1);
  EXPECT_EQ(audio->PlayCount("tram_bell"), before + 1) << "setting off from the start";
  Seconds(1);
  InputFeed::ReleaseKey(KeyCode::Space);
  Seconds(0.3);
  InputFeed::PressKey(KeyCode::Space);
  Seconds(1);
  EXPECT_EQ(audio->PlayCount("tram_bell"), before + 1) << "a short ease-off is no new start";
}

}  // namespace
