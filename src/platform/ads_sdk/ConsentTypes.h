/*
 * Defines the values exchanged in a consent update and form: the status enums, the request's
 * parameters and the error handed to completions.
 */
#pragma once
#include <string>
#include <vector>

namespace platform::ads::consent {

// ConsentInformation keeps these numbers in the preferences, with Obtained as 3, so reordering
// them would change what a stored answer means.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, Eea, NotEea };

const char* ToString(ConsentStatus status);
const char* ToString(PrivacyOptionsRequirementStatus status);

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

// Why a consent update, form load or form show went wrong.
struct FormError {
  int errorCode = 0;
  std::string message;
  int ErrorCode() const { return errorCode; }
  std::string Message() const { return message; }
};

}  // namespace platform::ads::consent
