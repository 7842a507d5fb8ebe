// In a page the browser says whether the device is online; it does not say
// over what, so an online browser counts as a local network.
#include <emscripten.h>

#include "platform/device/NetworkReachability.h"

namespace platform::device {
namespace {

// navigator.onLine is there on the page and in its workers alike.
EM_JS(int, tl_browser_online, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

NetworkReachability Reachability::System() {
  return tl_browser_online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                             : NetworkReachability::NotReachable;
}

}  // namespace platform::device
