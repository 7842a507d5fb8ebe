/*
 * Turns the two consent enums into their enumerator names, as string literals the caller must not
 * free.
 */
#include "platform/ads_sdk/ConsentTypes.h"

namespace platform::ads::consent {

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new one is left out.
  return "Unknown";
}

const char* ToString(PrivacyOptionsRequirementStatus status) {
  switch (status) {
    case PrivacyOptionsRequirementStatus::Unknown:
      return "Unknown";
    case PrivacyOptionsRequirementStatus::NotRequired:
      return "NotRequired";
    case PrivacyOptionsRequirementStatus::Required:
      return "Required";
  }
  return "Unknown";
}

}  // namespace platform::ads::consent
