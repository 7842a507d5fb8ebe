#include "ads/AdMobInitialization.h"

#include "platform/ads_sdk/ConsentForm.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"
#include "services/TimeScaleOwner.h"

namespace Vantoro::AdMob {
using engine::Debug;
namespace consent = platform::ads::consent;

void AdMobInitialization::OnInitializedEvent::Reflect(engine::TypeBuilder<OnInitializedEvent>& t) {
  t.field<&OnInitializedEvent::Delay>().field<&OnInitializedEvent::Action>();
}

void AdMobInitialization::Start() { StartCoroutine(StartUp()); }

engine::Routine AdMobInitialization::StartUp() {
  co_await engine::NextFrame{};
  Debug::Log("Starting GDPR Flow...");
  CheckGDPRConsent();
  const float timeout = 6.f;
  float timer = 0;
  // The limit adds up frame times: at 0.02 s a frame, about 300 frames without an answer end the
  // wait.
  while (!_gdprConcluded && timer < timeout) {
    timer += engine::Time::deltaTime;
    co_await engine::NextFrame{};
  }
  // After a timeout the flag is still false, so it is set here to make both exits of the loop look
  // the same.
  _gdprConcluded = true;
  Debug::Log("Initializing the mobile ads SDK...");
  engine::Ref<AdMobInitialization> self(this);
  platform::ads::MobileAds::Initialize([self](platform::ads::InitializationStatus status) {
    // Every step runs on the main thread, whichever thread the SDK answers on.
    MainThreadHop([self, status] {
      // A repeated answer stops here, so the callback and the delayed actions run once.
      if (!self || self->sdkInitialized_) return;
      Debug::Log("Mobile ads SDK initialized successfully");
      for (auto& [name, adapter] : status.getAdapterStatusMap()) {
        if (adapter.initializationState == platform::ads::AdapterState::NotReady)
          Debug::LogWarning("Adapter : " + name + " Failed to Initialize");
        else
          Debug::Log("Adapter : " + name + " Initialized Successfully");
      }
      self->OnSdkInitialized();
    });
  });
}

// The flag goes up before the callback, so code called from it already sees sdkInitialized() as
// true. Init must have been called by now, since an empty callback is skipped and not made up for
// later.
void AdMobInitialization::OnSdkInitialized() {
  sdkInitialized_ = true;
  if (_initializationCallback) _initializationCallback();
  StartCoroutine(DelayedActions());
}

// Delays add up: entries with 1, 2 and 0.5 run about 1, 3 and 3.5 seconds after the start.
engine::Routine AdMobInitialization::DelayedActions() {
  // The list is read afresh after each wait: it may change meanwhile.
  for (size_t i = 0; i < _onInitializedEvents.size(); ++i) {
    engine::WaitForSeconds wait(_onInitializedEvents[i].Delay);
    co_await wait;
    // The list may have shrunk during the wait, so the index is checked again.
    if (i < _onInitializedEvents.size()) _onInitializedEvents[i].Action.Invoke();
  }
}

void AdMobInitialization::CheckGDPRConsent() {
  Debug::Log("Updating GDPR Consent Information...");
  _gdprConcluded = false;
  consent::ConsentRequestParameters params;
  params.tagForUnderAgeOfConsent = false;
  engine::Ref<AdMobInitialization> self(this);
  consent::ConsentInformation::Update(params, [self](std::optional<consent::FormError> error) {
    MainThreadHop([self, error] {
      if (!self) return;
      if (error) {
        Debug::LogWarning(error->Message());
        self->_gdprConcluded = true;
        return;
      }
      auto status = consent::ConsentInformation::GetConsentStatus();
      Debug::Log(std::string("GDPR Consent Status : ") + consent::ToString(status));
      switch (status) {
        case consent::ConsentStatus::Unknown:
        case consent::ConsentStatus::NotRequired:
        case consent::ConsentStatus::Obtained:
          self->_gdprConcluded = true;
          return;
        case consent::ConsentStatus::Required:
          break;
      }
      if (!consent::ConsentInformation::IsConsentFormAvailable()) {
        Debug::LogWarning("Consent Form Not Available");
        self->_gdprConcluded = true;
        return;
      }
      consent::ConsentForm::Load([self](std::shared_ptr<consent::ConsentForm> form,
                                        std::optional<consent::FormError> loadError) {
        MainThreadHop([self, form, loadError] {
          if (!self) return;
          if (loadError || !form) {
            Debug::LogWarning(loadError ? loadError->Message() : "The consent form did not load");
            self->_gdprConcluded = true;
            return;
          }
          // The game waits behind the form; the time scale it had comes back after.
          self->paused_ = true;
          TimeScaleOwner::Request(TimeScaleRequester::ConsentForm, 0);
          form->Show([self](std::optional<consent::FormError> dismissError) {
            MainThreadHop([self, dismissError] {
              if (!self) return;
              if (self->paused_) TimeScaleOwner::Release(TimeScaleRequester::ConsentForm);
              self->paused_ = false;
              if (dismissError) Debug::LogWarning(dismissError->Message());
              Debug::Log("Consent flow completed");
              self->_gdprConcluded = true;
            });
          });
        });
      });
    });
  });
}

void AdMobInitialization::Reflect(engine::TypeBuilder<AdMobInitialization>& t) {
  t.field<&AdMobInitialization::_onInitializedEvents>().executionOrder(-790);
}


TL_REGISTER_TYPE(AdMobInitialization)

}  // namespace Vantoro::AdMob
