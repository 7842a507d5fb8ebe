#pragma once
#include <functional>
#include <optional>

#include "platform/ads_sdk/ConsentTypes.h"

namespace platform::ads::consent {

// Whether the player must be asked for consent before ads are requested,
// and what they answered. The answer is kept in the preferences under the
// SDK's own keys, so it holds across runs until Reset.
class ConsentInformation {
 public:
  static constexpr const char* kStatusKey = "platform.ads.consent.status";
  static constexpr const char* kChoiceKey = "platform.ads.consent.choice";

  // Works out the status for the player's region (the request's debug
  // geography when set, else the network settings) and the stored answer.
  // The completion gets an error or none; it arrives like the SDK's events.
  static void Update(const ConsentRequestParameters& parameters,
                     std::function<void(std::optional<FormError>)> completion);
  static ConsentStatus GetConsentStatus();
  // Ads may be requested: consent obtained or not required.
  static bool CanRequestAds();
  static bool IsConsentFormAvailable();
  static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
  // Forgets the stored answer; the next update asks again.
  static void Reset();

  // The stored answer of the form: true accepted, false declined, none not asked.
  static std::optional<bool> StoredChoice();

  // The form's answer (ConsentForm).
  static void RecordChoice(bool accepted);
  // Back to "not updated yet" without touching the stored answer
  // (HouseAdScript::Reset).
  static void ForgetState();
};

}  // namespace platform::ads::consent
