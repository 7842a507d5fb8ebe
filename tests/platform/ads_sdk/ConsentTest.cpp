/*
 * Drives the consent flow from the region update through the form to the stored answer, including
 * scripted failures. An update has to succeed before a form can be offered, and the form's
 * completion is held back until the player answers. Consent state is kept both in memory and in
 * PlayerPrefs, and the tests clear one or both to imitate a restart or a first run. Callbacks are
 * awaited by polling a flag under a mutex.
 */
#include "AdsTestSupport.h"
#include "platform/ads_sdk/ConsentForm.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/OverlayPresenter.h"
#include "platform/ads_sdk/SdkThread.h"

using namespace platform::ads;
using namespace platform::ads::consent;

namespace {
ConsentRequestParameters In(DebugGeography g) {
  ConsentRequestParameters p;
  p.consentDebugSettings.debugGeography = g;
  return p;
}

// Runs an update and returns its error text ("" for none).
std::optional<std::string> UpdateAndWait(const ConsentRequestParameters& p) {
  std::mutex m;
  bool done = false;
  std::string error;
  ConsentInformation::Update(p, [&](std::optional<FormError> e) {
    std::lock_guard lock(m);
    done = true;
    if (e) error = e->Message();
  });
  // A timeout returns nullopt, which differs from any error text, so a comparison at the call site
  // fails instead of passing as a success.
  if (!WaitUntil([&] {
        std::lock_guard lock(m);
        return done;
      }))
    return std::nullopt;
  std::lock_guard lock(m);
  return error;
}

// Collects one form completion. The callback holds it by reference and may run on another thread,
// hence the lock on both sides.
struct FormResult {
  std::mutex m;
  bool done = false;
  std::string error;
  void Set(std::optional<FormError> e) {
    std::lock_guard lock(m);
    done = true;
    if (e) error = e->Message();
  }
  bool Done() {
    std::lock_guard lock(m);
    return done;
  }
};
}  // namespace

using ConsentTest = AdsSdkTest;

TEST_F(ConsentTest, StatusByRegionAndForcedStatus) {
  struct Case {
    DebugGeography geography;
    bool underAge;
    ConsentStatus status;
    bool canRequestAds, formAvailable;
    PrivacyOptionsRequirementStatus privacy;
  };
  // The third case separates the two statuses: an under-age player in the EEA needs no consent
  // form, yet the privacy options remain required.
  for (Case c : {Case{DebugGeography::NotEea, false, ConsentStatus::NotRequired, true, false,
                      PrivacyOptionsRequirementStatus::NotRequired},
                 Case{DebugGeography::Eea, false, ConsentStatus::Required, false, true,
                      PrivacyOptionsRequirementStatus::Required},
                 Case{DebugGeography::Eea, true, ConsentStatus::NotRequired, true, false,
                      PrivacyOptionsRequirementStatus::Required}}) {
    // Packs both inputs into one number: the last digit is the under-age flag, the digits before
    // it the geography's enum value.
    SCOPED_TRACE(int(c.geography) * 10 + c.underAge);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    auto p = In(c.geography);
    p.tagForUnderAgeOfConsent = c.underAge;
    EXPECT_EQ(UpdateAndWait(p), "");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status);
    EXPECT_EQ(ConsentInformation::CanRequestAds(), c.canRequestAds);
    EXPECT_EQ(ConsentInformation::IsConsentFormAvailable(), c.formAvailable);
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), c.privacy);
    // Puts the status back to Unknown, which the next pass checks first.
    ConsentInformation::ForgetState();
  }
  // The forced status wins over the region: the same EEA update gave Required in the loop above.
  HouseAdScript::ForceConsentStatus(ConsentStatus::Obtained);
  EXPECT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_STREQ(ToString(ConsentStatus::Obtained), "Obtained");
}

TEST_F(ConsentTest, RequiredConsentShowsTheFormAndTheAnswerIsKept) {
  // A borrowed pointer to a presenter owned by the code that asked the factory for it; it is not
  // touched after the form has closed.
  HeadlessOverlayPresenter* presenter = nullptr;
  OverlayPresenter::SetFactory([&presenter] {
    auto p = std::make_unique<HeadlessOverlayPresenter>();
    presenter = p.get();
    return p;
  });
  ASSERT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "");
  FormResult result;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { result.Set(e); });
  // The form is loaded asynchronously, so the presenter exists only once the form is showing.
  ASSERT_TRUE(WaitUntil([] { return ConsentForm::Showing() != nullptr; }));
  ASSERT_NE(presenter, nullptr);
  EXPECT_EQ(presenter->templatePath(), "Ads/ConsentForm");
  EXPECT_FALSE(result.Done()) << "the flow waits for the player";

  // Declining also counts as an answer: the status becomes Obtained and ads may be requested,
  // while the choice itself is stored separately as "declined".
  EXPECT_TRUE(presenter->Press("Decline"));
  ASSERT_TRUE(WaitUntil([&] { return result.Done(); }));
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(ConsentForm::Showing(), nullptr);
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  EXPECT_EQ(engine::PlayerPrefs::GetString(ConsentInformation::kChoiceKey), "declined");

  // Next run: the stored answer holds, no form.
  ConsentInformation::ForgetState();
  ASSERT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  FormResult again;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { again.Set(e); });
  // With consent already obtained the flow completes by itself, without a button press.
  ASSERT_TRUE(WaitUntil([&] { return again.Done(); }));
  EXPECT_EQ(ConsentForm::Showing(), nullptr);

  // Unlike ForgetState, this also drops the stored answer, so the next update asks for consent
  // again.
  ConsentInformation::Reset();
  ASSERT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  // The factory refers to a local variable, so it must be removed before the test returns.
  OverlayPresenter::SetFactory(nullptr);
}

TEST_F(ConsentTest, FailuresReachTheCompletions) {
  HouseAdScript::FailNextConsentUpdate("Scripted: consent server down.");
  EXPECT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "Scripted: consent server down.");
  // A failed update leaves the status untouched, which is why the form load below has nothing to
  // offer.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);

  // Without an update no form is available.
  FormResult noForm;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
    EXPECT_EQ(f, nullptr);
    noForm.Set(e);
  });
  ASSERT_TRUE(WaitUntil([&] { return noForm.Done(); }));
  EXPECT_FALSE(noForm.error.empty());

  ASSERT_EQ(UpdateAndWait(In(DebugGeography::Eea)), "");
  // The update has succeeded by now, so this failure hits the load step inside the combined flow
  // and must come out of its single completion.
  HouseAdScript::FailNextConsentFormLoad("Scripted: form missing.");
  FormResult flow;
  ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { flow.Set(e); });
  ASSERT_TRUE(WaitUntil([&] { return flow.Done(); }));
  EXPECT_EQ(flow.error, "Scripted: form missing.");
  EXPECT_EQ(ConsentForm::Showing(), nullptr);
}

TEST_F(ConsentTest, SilentConsentNeverCompletes) {
  HouseAdScript::ConsentNeverAnswers(true);
  std::atomic<bool> called{false};
  ConsentInformation::Update(In(DebugGeography::Eea), [&](std::optional<FormError>) { called = true; });
  // There is no completion to wait for, so the test lets the SDK's thread go idle and drains the
  // dispatcher before checking that nothing arrived.
  ASSERT_TRUE(SdkThread::Get().WaitIdle(std::chrono::seconds(5)));
  MainThreadDispatcher::Drain();
  EXPECT_FALSE(called);
}
