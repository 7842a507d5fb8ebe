/*
 * Loads the consent form, puts it on screen as an overlay and turns the player's press into a
 * stored choice. One shared pointer, reached through ShowingForm, names the form on screen; it
 * keeps that form alive and blocks a second one. Show sets it, and Answer or DismissShowing clears
 * it. Results and errors go back through EventDelivery rather than from inside the call, so a
 * completion runs later, possibly on the SDK's thread.
 */
#include "platform/ads_sdk/ConsentForm.h"

#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/OverlayPresenter.h"
#include "platform/engine/core/Debug.h"

namespace platform::ads::consent {
namespace {
// Main thread only.
std::shared_ptr<ConsentForm>& ShowingForm() {
  static std::shared_ptr<ConsentForm> f;
  return f;
}
}  // namespace

ConsentForm::~ConsentForm() = default;

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> completion) {
  MainThreadDispatcher::AttachToWorld();
  auto latency = std::chrono::milliseconds(HouseNetwork::Settings().consentLatencyMs);
  EventDelivery::Completion(latency, [completion = std::move(completion)] {
    if (!completion) return;
    // A scripted failure wins over the availability check and is used up here. Both are looked at
    // when the latency has passed, not when Load is called.
    if (auto failure = HouseAdScript::TakeConsentFormLoadFailure()) return completion(nullptr, FormError{2, *failure});
    if (!ConsentInformation::IsConsentFormAvailable())
      return completion(nullptr, FormError{3, "No consent form is available for this player."});
    completion(std::shared_ptr<ConsentForm>(new ConsentForm()), std::nullopt);
  });
}

void ConsentForm::LoadAndShowConsentFormIfRequired(FormCompletion completion) {
  // Unknown, the status before an update, also takes this branch and completes without an error.
  if (ConsentInformation::GetConsentStatus() != ConsentStatus::Required) {
    EventDelivery::Event([completion] {
      if (completion) completion(std::nullopt);
    });
    return;
  }
  Load([completion](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    if (error) {
      if (completion) completion(error);
      return;
    }
    // The form goes on screen from the main thread, wherever the load ended.
    MainThreadDispatcher::Post([form, completion] { form->Show(completion); });
  });
}

void ConsentForm::ShowPrivacyOptionsForm(FormCompletion completion) {
  if (ConsentInformation::GetPrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required) {
    EventDelivery::Event([completion] {
      if (completion) completion(FormError{4, "Privacy options are not required for this player."});
    });
    return;
  }
  // Built here without Load, so neither the latency nor a scripted load failure applies.
  std::shared_ptr<ConsentForm> form(new ConsentForm());
  form->Show(std::move(completion));
}

void ConsentForm::Show(FormCompletion completion) {
  MainThreadDispatcher::AttachToWorld();
  // Copies the completion into the event, so it must be called before the move into completion_
  // below.
  auto fail = [&completion](int code, const std::string& message) {
    EventDelivery::Event([completion, code, message] {
      if (completion) completion(FormError{code, message});
    });
  };
  if (used_) return fail(5, "The consent form has already been shown.");
  if (ShowingForm()) return fail(6, "Another consent form is already showing.");
  used_ = true;
  completion_ = std::move(completion);
  ShowingForm() = shared_from_this();
  presenter_ = OverlayPresenter::Create();
  // The form owns the presenter, so the button handlers hold the form only weakly and do not keep
  // it alive.
  std::weak_ptr<ConsentForm> weak = weak_from_this();
  presenter_->Open(kTemplate, {{"Accept",
                                [weak] {
                                  if (auto f = weak.lock()) f->Accept();
                                }},
                               {"Decline", [weak] {
                                  if (auto f = weak.lock()) f->Decline();
                                }}});
  // The wording is the template's (content), not the SDK's.
}

void ConsentForm::Accept() { Answer(true); }
void ConsentForm::Decline() { Answer(false); }

void ConsentForm::Answer(bool accepted) {
  // After the first answer this form is no longer the one showing, so a second press does nothing.
  if (ShowingForm().get() != this) return;
  // Clearing ShowingForm may drop the last other reference; this one keeps the members valid until
  // the end.
  auto self = shared_from_this();
  // Recorded before the completion is queued, so the stored choice is already there when it runs.
  ConsentInformation::RecordChoice(accepted);
  if (presenter_) presenter_->Dismiss();
  ShowingForm() = nullptr;
  auto completion = std::move(completion_);
  EventDelivery::Event([completion] {
    if (completion) completion(std::nullopt);
  });
}

ConsentForm* ConsentForm::Showing() { return ShowingForm().get(); }

OverlayPresenter* ConsentForm::ShowingPresenter() { return ShowingForm() ? ShowingForm()->presenter_.get() : nullptr; }

void ConsentForm::DismissShowing() {
  if (auto f = ShowingForm()) {
    if (f->presenter_) f->presenter_->Dismiss();
    // The waiting completion is dropped without being called.
    f->completion_ = nullptr;
  }
  ShowingForm() = nullptr;
}

}  // namespace platform::ads::consent
