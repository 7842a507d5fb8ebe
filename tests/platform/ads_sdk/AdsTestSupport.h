/*
 * Test scaffolding that makes an asynchronous ads SDK behave predictably on one test thread. That
 * thread stands in for the main thread: waiting drains the dispatcher between polls, so callbacks
 * queued there can run while a test blocks. The network settings, script and preferences are
 * global, so the fixture installs known ones before a test body runs.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "support/Polling.h"

// Events and completions arrive on other threads: everything a test records
// goes through this.
class Recorder {
 public:
  void Add(const std::string& what) {
    std::lock_guard lock(mutex_);
    items_.push_back(what);
  }
  std::vector<std::string> Items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  size_t Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  bool Has(const std::string& what) const {
    std::lock_guard lock(mutex_);
    return std::find(items_.begin(), items_.end(), what) != items_.end();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> items_;
};

// A settings set without latency, so tests only wait for the SDK's thread.
inline platform::ads::HouseNetworkSettings FastSettings() {
  platform::ads::HouseNetworkSettings s;
  for (auto& f : s.formats) {
    // No latency, full fill and no failures: a load succeeds unless a test changes a setting or
    // scripts an outcome.
    f.latencyMs = 0;
    f.fillRate = 1;
    f.failureRate = 0;
  }
  s.initializationLatencyMs = 0;
  s.consentLatencyMs = 0;
  return s;
}

// Drains the main-thread dispatcher (as a frame would) until `done` holds.
inline bool WaitUntil(const std::function<bool()>& done) {
  // 5000 tries with a 1 ms pause allow about five seconds; after that the caller gets false
  // instead of a hang.
  return tltest::PollUntil(done, {.tries = 5000, .pause = std::chrono::milliseconds(1),
                                  .step = [] { platform::ads::MainThreadDispatcher::Drain(); }});
}

class AdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::PlayerPrefs::UseStore(nullptr);
    platform::ads::HouseAdScript::Reset();
    platform::ads::HouseNetwork::Configure(FastSettings());
  }
  void TearDown() override {
    // Keeps a leftover scripted failure or delay from reaching the next test in this process.
    platform::ads::HouseAdScript::Reset();
    engine::Debug::SetEcho(true);
  }
  engine::LogCapture log;
};

// Loads an ad of type T and waits for the completion.
template <class T>
struct Loaded {
  std::shared_ptr<T> ad;
  std::optional<platform::ads::LoadAdError> error;
  std::thread::id thread;
};

template <class T>
Loaded<T> LoadAndWait(const std::string& unitId, const platform::ads::AdRequest& request = {}) {
  struct Shared {
    std::mutex m;
    bool done = false;
    Loaded<T> result;
  };
  // The completion shares ownership, so an answer arriving after the wait gave up still writes to
  // live memory.
  auto shared = std::make_shared<Shared>();
  T::Load(unitId, request, [shared](std::shared_ptr<T> ad, std::optional<platform::ads::LoadAdError> error) {
    std::lock_guard lock(shared->m);
    // The thread id is taken inside the completion, which lets tests check who delivered it.
    shared->result = {ad, error, std::this_thread::get_id()};
    shared->done = true;
  });
  bool ok = WaitUntil([&] {
    std::lock_guard lock(shared->m);
    return shared->done;
  });
  EXPECT_TRUE(ok) << "the load never completed";
  std::lock_guard lock(shared->m);
  return shared->result;
}
