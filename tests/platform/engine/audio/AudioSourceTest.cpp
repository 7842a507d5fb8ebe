/*
 * Plays clips through AudioSource components and checks the voice events and settings that reach a
 * recording backend. The fixture installs a new backend for a test, the test drives a source and
 * moves the world on with Seconds or Frames, then compares isPlaying with what was recorded.
 * Events are looked up by index, so the order of the calls in a test matters. Play, pause and stop
 * are recorded at once, while later changes to volume, mute or position need a frame to end first.
 */
#include <gtest/gtest.h>

#include "platform/engine/content/Content.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/RecordingAudioBackend.h"
#include "support/WorldFixture.h"

using namespace engine;
using Kind = RecordingAudioBackend::Kind;

namespace {

class AudioSourceTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A new backend per test keeps the event list empty at the start, so events[0] is the first
    // sound the test itself asks for.
    backend = std::make_shared<RecordingAudioBackend>();
    Audio::SetBackend(backend);
  }
  void TearDown() override {
    // The world goes down while the backend is still installed, so anything a source sends on its
    // way out still has somewhere to go.
    WorldTest::TearDown();
    Audio::SetBackend(nullptr);
  }
  // A mono clip of `seconds` at 1 kHz.
  static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    // The arguments after the name are sample count, channels and rate. For 0.5 seconds this makes
    // 500 samples, which at 1000 per second last 0.5 seconds again.
    return AudioClip::Create(name, int(seconds * 1000), 1, 1000);
  }
  AudioSource* Source(const std::string& name = "Speaker") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    // Tests built on this helper start their sounds by hand. The one about playing on awake adds
    // its component directly, to keep the default.
    s->playOnAwake = false;
    return s;
  }
  std::shared_ptr<RecordingAudioBackend> backend;
};

TEST_F(AudioSourceTest, PlayEndsAfterTheClipLengthInRealTimeEvenWhilePaused) {
  AudioSource* s = Source();
  s->clip = Clip("bell", 1.f);
  s->volume = 0.7f;
  Time::timeScale = 0;  // game paused: sounds still run on real time
  s->Play();
  // This has to be an ASSERT: the next lines index events[0], which would read past the end if
  // nothing had been played.
  ASSERT_EQ(backend->Played(), std::vector<std::string>{"bell"});
  EXPECT_FLOAT_EQ(backend->events[0].settings.volume, 0.7f);
  EXPECT_FALSE(backend->events[0].settings.loop);
  // The two waits fall on either side of the 1 second clip end, at 0.9 and 1.1.
  Seconds(0.9);
  EXPECT_TRUE(s->isPlaying());
  Seconds(0.2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedAndStopEndsOneShotsToo) {
  AudioSource* s = Source();
  s->clip = Clip("hum", 0.5f);
  s->loop = true;
  s->Play();
  s->PlayOneShot(Clip("walk", 3.f), 0.5f);
  // Two seconds cover four passes of the 0.5 second loop and leave one second of the one-shot, so
  // both voices are still sounding when Stop is called.
  Seconds(2);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(backend->events.size(), 2u);
  EXPECT_TRUE(backend->events[0].settings.loop);
  EXPECT_FLOAT_EQ(backend->events[1].settings.volume, 0.5f);
  EXPECT_FALSE(backend->events[1].settings.loop);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(backend->IsStopped(backend->events[0].voice));
  EXPECT_TRUE(backend->IsStopped(backend->events[1].voice));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
  AudioSource* s = Source();
  auto coin = Clip("coin", 0.3f);
  s->PlayOneShot(coin);
  Seconds(0.2);
  s->PlayOneShot(coin);
  EXPECT_EQ(backend->PlayCount("coin"), 2);
  // The clock is now at 0.4. The first one-shot ended at 0.3, while the second runs from 0.2 to
  // 0.5; by 0.6 both are over.
  Seconds(0.2);
  EXPECT_TRUE(s->isPlaying());  // the second is still sounding
  Seconds(0.2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteChangesReachPlayingVoicesAtTheEndOfTheFrame) {
  AudioSource* s = Source();
  s->clip = Clip("music", 20.f);
  s->loop = true;
  s->Play();
  s->PlayOneShot(Clip("horn", 5.f), 0.5f);
  // Voices are taken in call order: Play made the first event, PlayOneShot the second.
  VoiceId music = backend->events[0].voice, horn = backend->events[1].voice;
  s->mute = true;
  s->volume = 0.4f;
  Frames(1);
  ASSERT_NE(backend->Current(music), nullptr);
  EXPECT_TRUE(backend->Current(music)->mute);
  EXPECT_FLOAT_EQ(backend->Current(music)->volume, 0.4f);
  EXPECT_TRUE(backend->Current(horn)->mute);
  // A one-shot keeps its own scale and multiplies it by the source's present volume: 0.5 * 0.4 =
  // 0.2.
  EXPECT_FLOAT_EQ(backend->Current(horn)->volume, 0.2f);

  size_t before = backend->events.size();
  Frames(3);
  EXPECT_EQ(backend->events.size(), before) << "unchanged settings are not sent again";
}

TEST_F(AudioSourceTest, PauseHoldsThePlayPosition) {
  AudioSource* s = Source();
  s->clip = Clip("cash", 1.f);
  s->Play();
  Seconds(0.5);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // This wait is longer than the whole clip, so a pause that let the position run on would leave
  // nothing to resume.
  Seconds(2);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  // 0.5 seconds were played before the pause, so 0.6 more passes the end at 1.
  Seconds(0.6);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(backend->events[1].kind, Kind::Pause);
  EXPECT_EQ(backend->events[2].kind, Kind::Resume);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDeactivationStops) {
  auto* go = GameObject::Create("Music");
  // Deactivated before the component is added, so that clip and loop can be set before the source
  // is first enabled and starts by itself.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = Clip("theme", 20.f);
  s->loop = true;
  EXPECT_TRUE(backend->events.empty());
  go->SetActive(true);
  ASSERT_EQ(backend->Played(), std::vector<std::string>{"theme"});
  go->SetActive(false);
  EXPECT_TRUE(backend->IsStopped(backend->events[0].voice));
  EXPECT_FALSE(s->isPlaying());

  // An inactive source refuses to play, as a player would hear nothing.
  s->Play();
  EXPECT_EQ(backend->PlayCount("theme"), 1);
  EXPECT_TRUE(log.Contains(LogType::Warning, "disabled or its object inactive"));
}

TEST_F(AudioSourceTest, SilentClipAndMissingOneShotClipPlayNothing) {
  AudioSource* s = Source();
  // Empty input yields a clip without samples rather than null, so Play gets a real clip of length
  // zero.
  s->clip = AudioClip::FromWav({}, "broken");
  s->Play();
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning, "PlayOneShot was given no clip"));
}

TEST_F(AudioSourceTest, ThreeDSourcesFadeAndPanAroundTheListener) {
  auto* ears = GameObject::Create("Camera")->AddComponent<AudioListener>();
  (void)ears;
  AudioSource* near = Source("Near");
  AudioSource* far = Source("Far");
  AudioSource* flat = Source("Flat");
  // Only these two become positional. The third shares the far one's position but keeps the
  // default blend, which shows that distance and side are ignored for it.
  for (AudioSource* s : {near, far}) s->spatialBlend = 1.f;
  near->transform()->SetPosition({1, 0, 0});
  far->transform()->SetPosition({-20, 0, 0});
  flat->transform()->SetPosition({-20, 0, 0});
  for (AudioSource* s : {near, far, flat}) s->PlayOneShot(Clip("car", 5.f));
  auto& e = backend->events;
  EXPECT_FLOAT_EQ(e[0].settings.volume, 1.f);
  EXPECT_GT(e[0].settings.pan, 0.9f);
  // Volume falls as one over the distance: full at 1 unit, 1/20 at 20 units, and 1/2 after the
  // move to 2 units below. Pan follows the side, positive for +x.
  EXPECT_NEAR(e[1].settings.volume, 1.f / 20.f, 1e-4f);
  EXPECT_LT(e[1].settings.pan, -0.9f);
  EXPECT_FLOAT_EQ(e[2].settings.volume, 1.f);
  EXPECT_FLOAT_EQ(e[2].settings.pan, 0.f);

  // Moving the source closer raises its volume at the next frame end.
  far->transform()->SetPosition({-2, 0, 0});
  Frames(1);
  EXPECT_NEAR(backend->Current(e[1].voice)->volume, 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsClipsAndSecondListenerWarns) {
  GameObject::Create("Camera")->AddComponent<AudioListener>();
  AudioSource* s = Source();
  s->clip = Clip("win", 1.f);
  s->Play();
  AudioListener::SetPause(true);
  EXPECT_TRUE(backend->listenerPaused);
  // Three times the clip's length: the source can still be playing afterwards only if its clock
  // stood still.
  Seconds(3);
  AudioListener::SetPause(false);
  EXPECT_TRUE(s->isPlaying());
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(backend->masterVolume, 0.25f);
  // The volume is set through a static call and belongs to no object in the world, so it is put
  // back to full here.
  AudioListener::SetVolume(1.f);

  GameObject::Create("Second Camera")->AddComponent<AudioListener>();
  EXPECT_TRUE(log.Contains(LogType::Warning, "2 audio listeners"));
}

TEST_F(AudioSourceTest, LoadsFromContentWithItsFields) {
  // Values such as true for loop and false for playOnAwake differ from those of a new source, so a
  // field that was not read would show.
  Json tree = Json::parse(R"({"name": "Sfx", "components": [{"type": "AudioSource", "fields": {
      "volume": 0.3, "loop": true, "mute": true, "playOnAwake": false, "spatialBlend": 0.5}}]})");
  std::vector<ContentError> errors;
  GameObject* go = ContentLoader::LoadTree(tree, "test.json", nullptr, errors);
  ASSERT_NE(go, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->volume, 0.3f);
  EXPECT_TRUE(s->loop);
  EXPECT_TRUE(s->mute);
  EXPECT_FALSE(s->playOnAwake);
  EXPECT_FLOAT_EQ(s->spatialBlend, 0.5f);
}

}  // namespace

namespace {

// The game's own sound files all load as real sound.
TEST_F(AudioSourceTest, EveryShippedClipLoads) {
  auto clips = Resources::LoadAll<AudioClip>("Audio");
  // Without a lower bound, a folder that was not found would give an empty list and the loop would
  // pass without checking anything.
  ASSERT_GE(clips.size(), 20u);
  for (auto& c : clips) {
    EXPECT_EQ(c->channels, 1) << c->name;
    EXPECT_EQ(c->frequency, 22050) << c->name;
    // A file that cannot be read becomes a silent clip of length 0, not null, so length is what
    // tells real sound apart.
    EXPECT_GT(c->length(), 0.02f) << c->name;
  }
  auto music = Resources::Load<AudioClip>("Audio/music_loop");
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->length(), 20.f, 0.5f);
  EXPECT_FALSE(log.Contains(LogType::Warning, "Audio clip"));
}

}  // namespace
