#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Debug.h"
#include "support/LoopbackHttpServer.h"
#include "support/Polling.h"

namespace sdktest {

// A fresh data folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tramline_sdk_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Every line of the outbox file, parsed; a line that does not parse fails the test.
inline std::vector<nlohmann::json> OutboxRecords(const std::filesystem::path& folder) {
  std::vector<nlohmann::json> out;
  std::istringstream in(ReadText(folder / platform::analytics::Outbox::kFileName));
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    out.push_back(j);
  }
  return out;
}

// Polls until `pred` holds; the limit only keeps a broken build from hanging.
inline bool WaitUntil(const std::function<bool()>& pred) {
  return tltest::PollUntil(pred, {.tries = 10000, .pause = std::chrono::milliseconds(2), .step = {}});
}

// Every event the collector received, in arrival order.
inline std::vector<nlohmann::json> CollectedEvents(const tltest::LoopbackHttpServer& server) {
  std::vector<nlohmann::json> out;
  for (const auto& r : server.Requests()) {
    auto batch = nlohmann::json::parse(r.body, nullptr, false);
    EXPECT_TRUE(batch.is_array()) << r.body;
    if (!batch.is_array()) continue;
    for (auto& e : batch) out.push_back(e);
  }
  return out;
}

template <typename T>
T Await(std::future<T>& f) {
  EXPECT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  return f.get();
}

// Each test starts with no service and no script, and leaves none behind.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::analytics::Shutdown();
    platform::analytics::Script::Reset();
    engine::Debug::SetEnabled(true);
    engine::Debug::SetEcho(false);
  }
  void TearDown() override {
    platform::analytics::Shutdown();
    platform::analytics::Script::Reset();
  }

  platform::analytics::ServiceConfig Config() const {
    platform::analytics::ServiceConfig c;
    c.dataFolder = data.path();
    c.initialBackoffSeconds = 0.01;
    c.maxBackoffSeconds = 0.05;
    c.reachabilityPollSeconds = 0.01;
    c.requestTimeoutSeconds = 5;
    return c;
  }

  TempFolder data;
};

}  // namespace sdktest
