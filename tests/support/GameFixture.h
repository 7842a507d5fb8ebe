#pragma once
#include <memory>

#include "app/GameTypes.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/prefs/PrefsStore.h"
#include "platform/engine/core/SceneManager.h"
#include "support/WorldFixture.h"

// A world with every game type registered and a fresh in-memory
// preferences store, for tests of the game's own components.
class GameTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    app::RegisterAllTypes();
    engine::PlayerPrefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
  }
  // Loads a scene of the build list and runs its first frames.
  void LoadScene(int index, int frames = 3) {
    engine::SceneManager::LoadScene(index);
    Frames(frames);
  }
};
