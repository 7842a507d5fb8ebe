#include "services/ConnectionDetector.h"

#include "platform/device/NetworkReachability.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/time/Time.h"

namespace Vantoro::Networking {
using engine::Debug;

bool ConnectionDetector::InternetReachable() const {
  return platform::device::Reachability::Current() != platform::device::NetworkReachability::NotReachable;
}

std::string ConnectionDetector::probeUrl() const {
  return engine::Settings::GetString("connectivity.probeUrl", "https://example.com/");
}

void ConnectionDetector::Awake() {
  if (Main && Main.get() != this) {
    // Start tests this flag, so a copy that is being destroyed does not begin a second loop.
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  Main = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  _networkCheckDelay = engine::Settings::GetFloat("connectivity.networkCheckDelay", _networkCheckDelay);
  if (_networkCheckDelay < 0) {
    Debug::LogWarning("The network check delay cannot be negative; using 0");
    _networkCheckDelay = 0;
  }
}

void ConnectionDetector::Start() {
  if (!duplicate_) StartCoroutine(ProbeLoop());
}

engine::Routine ConnectionDetector::ProbeLoop() {
  for (;;) {
    co_await _waitForConnection;
    probe_ = engine::WebRequest::Get(probeUrl());
    ++probesSent_;
    probing_ = true;
    co_await probe_.SendWebRequest();
    probing_ = false;
    if (probe_.result() != engine::WebRequest::Result::Success) {
      Debug::LogWarning("Web Request Failed : " + probe_.error());
      available_ = false;
    } else {
      Debug::Log("Web Request Sent Successfully");
      available_ = true;
    }
    // Losing the network ends this wait early. The outer loop then pauses on reachability, so the
    // next probe goes out when the network returns instead of after the rest of the delay.
    _currentTime = 0;
    while (_currentTime < _networkCheckDelay) {
      _currentTime += engine::Time::deltaTime;
      co_await engine::NextFrame{};
      if (!InternetReachable()) {
        available_ = false;
        break;
      }
    }
  }
}

void ConnectionDetector::Reflect(engine::TypeBuilder<ConnectionDetector>& t) {
  t.field<&ConnectionDetector::_networkCheckDelay>().executionOrder(-1000);
}


TL_REGISTER_TYPE(ConnectionDetector)
TL_REGISTER_TYPE(NoInternetDetector)

}  // namespace Vantoro::Networking
