#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/web/WebRequest.h"
#include "platform/engine/core/WorldLocal.h"

namespace Vantoro::Networking {

// Knows whether the internet is really there: the platform's reachability
// says some network is up; a probe request proves it. Lives for the whole
// process and probes every _networkCheckDelay seconds of game time.
class ConnectionDetector : public engine::Component {
 public:
  static inline engine::WorldRef<ConnectionDetector> Main;

  float _networkCheckDelay = 10.f;  // seconds of game time between probes
  float _currentTime = 0.f;

  // The last probe got through and the platform still reports a network: a
  // network that goes away while a probe is on its way ends availability at
  // once, not when the probe gives up.
  bool Available() const { return available_ && InternetReachable(); }
  bool InternetReachable() const;
  // Wait conditions for routines: until Available; while Available.
  const engine::WaitUntil& WaitForConnection() const { return waitForConnection_; }
  const engine::WaitWhile& WaitForDisconnection() const { return waitForDisconnection_; }

  // The probe address (a setting).
  std::string probeUrl() const;
  int probesSent() const { return probesSent_; }
  // A probe request is on its way.
  bool probing() const { return probing_; }
  // A probe is on its way and its answer has not come back yet; once it has,
  // the next frame reads it.
  bool awaitingAnswer() const { return probing_ && !probe_.isDone(); }

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<ConnectionDetector>& t);

 private:
  engine::Routine ProbeLoop();
  bool available_ = false;
  bool duplicate_ = false;
  int probesSent_ = 0;
  bool probing_ = false;
  engine::WebRequest probe_;
  engine::WaitUntil _waitForConnection{[this] { return InternetReachable(); }};
  engine::WaitUntil waitForConnection_{[this] { return Available(); }};
  engine::WaitWhile waitForDisconnection_{[this] { return Available(); }};
};

// Marks an object of the no-internet overlay; it has no behaviour.
class NoInternetDetector : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<NoInternetDetector>&) {}
};

}  // namespace Vantoro::Networking
