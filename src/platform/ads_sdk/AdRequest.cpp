/*
 * Collects the keywords and extras of an ad request; the adders return the request itself, so
 * calls can be chained.
 */
#include "platform/ads_sdk/AdRequest.h"

namespace platform::ads {

AdRequest& AdRequest::AddExtra(const std::string& key, const std::string& value) {
  // A repeated key replaces its earlier value.
  extras_[key] = value;
  return *this;
}

AdRequest& AdRequest::AddKeyword(const std::string& keyword) {
  keywords_.push_back(keyword);
  return *this;
}

// An extra stored as empty looks absent here; HasExtra tells the two apart.
std::string AdRequest::GetExtra(const std::string& key) const {
  auto it = extras_.find(key);
  return it == extras_.end() ? std::string() : it->second;
}

bool AdRequest::HasExtra(const std::string& key) const { return extras_.count(key) != 0; }

}  // namespace platform::ads
