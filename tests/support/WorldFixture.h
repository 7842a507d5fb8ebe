#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/PlatformTypes.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

// A fresh world on a virtual clock for every test, with every engine type
// registered and the log captured. Loaded assets stay cached across tests,
// as they do for the whole run of the game; a test that points the content
// folder elsewhere clears the cache itself before and after.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    platform::RegisterPlatformTypes();
    // Every test sees the same draws: traffic timings, spawn picks.
    engine::Random::InitState(kSeed);
    world = std::make_unique<engine::World>(std::make_unique<engine::VirtualClock>());
  }
  void TearDown() override {
    world.reset();
    engine::Debug::SetEcho(true);
  }
  // Runs `n` frames of `dt` seconds each.
  void Frames(int n, double dt = 1.0 / 60.0) { world->RunFrames(n, dt); }
  void Seconds(double s, double dt = 1.0 / 60.0) { Frames(int(s / dt + 0.5), dt); }

  static constexpr uint32_t kSeed = 20261223;
  std::unique_ptr<engine::World> world;
  engine::LogCapture log;
};
