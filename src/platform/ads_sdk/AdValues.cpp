/*
 * Formats a response's id, ad source and adapter as one line of text.
 */
#include "platform/ads_sdk/AdValues.h"

namespace platform::ads {

std::string ResponseInfo::ToString() const {
  return "{ ResponseId: " + responseId + ", AdSource: " + adSourceName + ", Adapter: " + mediationAdapterClassName +
         " }";
}

}  // namespace platform::ads
