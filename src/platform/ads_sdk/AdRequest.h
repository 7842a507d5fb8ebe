#pragma once
#include <map>
#include <string>
#include <vector>

namespace platform::ads {

// One ad request: extras are key/value pairs the network reads, such as
// "collapsible" = "bottom" for a banner that opens expanded at the bottom.
class AdRequest {
 public:
  AdRequest& AddExtra(const std::string& key, const std::string& value);
  AdRequest& AddKeyword(const std::string& keyword);
  // Empty when the extra is absent.
  std::string GetExtra(const std::string& key) const;
  bool HasExtra(const std::string& key) const;
  const std::map<std::string, std::string>& extras() const { return extras_; }
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  std::map<std::string, std::string> extras_;
  std::vector<std::string> keywords_;
};

}  // namespace platform::ads
