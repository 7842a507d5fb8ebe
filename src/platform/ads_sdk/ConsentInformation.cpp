/*
 * Keeps the consent status, form availability and privacy-options requirement for this run behind
 * one mutex, and the player's answer in the preferences. The three values start as Unknown or
 * false, for which CanRequestAds says no. Update works them out after a latency, and RecordChoice
 * moves the status to Obtained and writes the answer that a later Update reads back.
 */
#include "platform/ads_sdk/ConsentInformation.h"

#include <mutex>

#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseAdScript.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"

namespace platform::ads::consent {
namespace {
std::mutex mutex;
ConsentStatus status = ConsentStatus::Unknown;
bool formAvailable = false;
PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::Unknown;

bool StoredObtained() {
  return engine::PlayerPrefs::GetInt(ConsentInformation::kStatusKey, int(ConsentStatus::Unknown)) ==
         int(ConsentStatus::Obtained);
}
}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> completion) {
  MainThreadDispatcher::AttachToWorld();
  // In this case the completion is never called and the state stays as it was.
  if (HouseAdScript::ConsentSilent()) return;
  // The region and the age tag are fixed at the call; the scripted failure, the stored answer and
  // the forced status are read at delivery.
  HouseNetworkSettings settings = HouseNetwork::Settings();
  bool eea = settings.consentGeography == ConsentGeography::Eea;
  if (parameters.consentDebugSettings.debugGeography != DebugGeography::Disabled)
    eea = parameters.consentDebugSettings.debugGeography == DebugGeography::Eea;
  bool underAge = parameters.tagForUnderAgeOfConsent;
  auto latency = std::chrono::milliseconds(settings.consentLatencyMs);
  EventDelivery::Completion(latency, [eea, underAge, completion = std::move(completion)] {
    // A failed update leaves the three values as they were.
    if (auto failure = HouseAdScript::TakeConsentUpdateFailure()) {
      if (completion) completion(FormError{1, *failure});
      return;
    }
    ConsentStatus s =
        !eea ? ConsentStatus::NotRequired : (StoredObtained() ? ConsentStatus::Obtained : ConsentStatus::Required);
    // Players under the age of consent are never shown the form; they get
    // the house promotions, which use no personal data.
    if (underAge && s == ConsentStatus::Required) s = ConsentStatus::NotRequired;
    // Replaces the status alone: with Required forced outside the EEA, formAvailable is still
    // false and ConsentForm::Load fails with code 3.
    if (auto forced = HouseAdScript::ForcedConsentStatus()) s = *forced;
    {
      // Released before the completion runs, since that may call the getters, which lock the same
      // non-recursive mutex.
      std::lock_guard lock(mutex);
      status = s;
      // An under-age player in the EEA without a stored answer gets NotRequired, no form, and
      // privacy options Required.
      formAvailable = eea && !underAge;
      privacyOptions = eea ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
    }
    if (completion) completion(std::nullopt);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  std::lock_guard lock(mutex);
  return status;
}

bool ConsentInformation::CanRequestAds() {
  auto s = GetConsentStatus();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

bool ConsentInformation::IsConsentFormAvailable() {
  std::lock_guard lock(mutex);
  return formAvailable;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
  std::lock_guard lock(mutex);
  return privacyOptions;
}

void ConsentInformation::Reset() {
  engine::PlayerPrefs::DeleteKey(kStatusKey);
  engine::PlayerPrefs::DeleteKey(kChoiceKey);
  ForgetState();
}

std::optional<bool> ConsentInformation::StoredChoice() {
  std::string choice = engine::PlayerPrefs::GetString(kChoiceKey, "");
  // Text other than these two words counts as not asked.
  if (choice == "accepted") return true;
  if (choice == "declined") return false;
  return std::nullopt;
}

void ConsentInformation::RecordChoice(bool accepted) {
  // Both answers store the same status; only kChoiceKey tells them apart.
  engine::PlayerPrefs::SetInt(kStatusKey, int(ConsentStatus::Obtained));
  engine::PlayerPrefs::SetString(kChoiceKey, accepted ? "accepted" : "declined");
  std::lock_guard lock(mutex);
  status = ConsentStatus::Obtained;
}

void ConsentInformation::ForgetState() {
  std::lock_guard lock(mutex);
  status = ConsentStatus::Unknown;
  formAvailable = false;
  privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
}

}  // namespace platform::ads::consent
