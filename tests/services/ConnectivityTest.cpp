#include <gtest/gtest.h>

#include <thread>

#include "platform/device/NetworkReachability.h"
#include "platform/engine/content/Settings.h"
#include "services/ConnectionDetector.h"
#include "platform/engine/content/Reflection.h"
#include "support/LoopbackHttpServer.h"
#include "support/WorldFixture.h"
#include "support/Polling.h"

using namespace engine;
using Vantoro::Networking::ConnectionDetector;
using platform::device::NetworkReachability;
using platform::device::Reachability;

namespace {

class ConnectivityTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterQueuedTypes();
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Settings::UseDocument(Json::object());
  }
  ConnectionDetector* Make(float delay) {
    GameObject* g = GameObject::Create("Connection");
    g->SetActive(false);
    auto* c = g->AddComponent<ConnectionDetector>();
    c->_networkCheckDelay = delay;
    g->SetActive(true);
    return c;
  }
  // Frames of 0.1 s, with a moment for the probe's worker between them.
  bool Until(const std::function<bool()>& done, int frames = 300) {
    return tltest::PollUntil(done, {.tries = frames, .pause = std::chrono::milliseconds(2),
                                    .step = [this] { Frames(1, 0.1); }});
  }
};

TEST_F(ConnectivityTest, ProbeLoopThroughUnreachableReachableFailureAndRecovery) {
  tltest::LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  Settings::Override("connectivity.probeUrl", server.Url("/ok"));
  ConnectionDetector* c = Make(1.0f);

  // Two seconds, twice the probe delay, so a probe sent without a network would show.
  Frames(20, 0.1);
  EXPECT_FALSE(c->Available());
  EXPECT_EQ(c->probesSent(), 0) << "no request while no network is up";

  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  ASSERT_TRUE(Until([&] { return c->Available(); }));
  EXPECT_TRUE(log.Contains("Web Request Sent Successfully"));
  int probes = c->probesSent();
  double t0 = Time::timeAsDouble;
  ASSERT_TRUE(Until([&] { return c->probesSent() >= probes + 2; }));
  // Two rests of 1 s make 2 s; the bound of 1.9 leaves room for one frame of 0.1 s.
  EXPECT_GE(Time::timeAsDouble - t0, 1.9) << "re-probed every second of game time, not sooner";

  // Airplane mode while resting between probes: Available drops on the next frame.
  ASSERT_TRUE(Until([&] { return !c->probing(); }));
  Reachability::SetOverride(NetworkReachability::NotReachable);
  Frames(1, 0.1);
  EXPECT_FALSE(c->Available());

  // A network that cannot reach the probe address.
  Settings::Override("connectivity.probeUrl", "http://127.0.0.1:" + std::to_string(tltest::LoopbackHttpServer::ClosedPort()) + "/");
  Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(Until([&] { return log.Contains(LogType::Warning, "Web Request Failed : "); }));
  EXPECT_FALSE(c->Available());

  // The probe address answers again.
  Settings::Override("connectivity.probeUrl", server.Url("/ok"));
  ASSERT_TRUE(Until([&] { return c->Available(); }));
}

TEST_F(ConnectivityTest, PausedGameSendsNoNewProbeButStillNoticesLostNetwork) {
  tltest::LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  Settings::Override("connectivity.probeUrl", server.Url("/ok"));
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  ConnectionDetector* c = Make(1.0f);
  // Waits for the running probe to end as well, so the count taken below is settled.
  ASSERT_TRUE(Until([&] { return c->Available() && !c->probing(); }));
  Time::timeScale = 0;
  int probes = c->probesSent();
  // Five seconds of frames would allow several probes if the delay did not stand still at time
  // scale zero.
  Frames(50, 0.1);
  EXPECT_EQ(c->probesSent(), probes);
  Reachability::SetOverride(NetworkReachability::NotReachable);
  Frames(1, 0.1);
  EXPECT_FALSE(c->Available());
}

}  // namespace
