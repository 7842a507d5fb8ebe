#pragma once
#include <string>

#include "platform/device/UrlOpener.h"

namespace platform::web {

// Opens a web page (store listing, privacy policy, another game) in a new
// tab of the player's browser, with no way back to this page's script.
class BrowserUrlOpener : public platform::device::UrlOpenerBackend {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace platform::web
