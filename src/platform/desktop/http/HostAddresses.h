#pragma once
#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::desktop {

// Sends requests for `host` at `port` to these addresses, tried in this
// order, instead of asking the name service: the names of a private or test
// network. No addresses removes the entry again.
void SetHostAddresses(const std::string& host, std::uint16_t port,
                      const std::vector<std::string>& addresses);

// The entries set so far, as the list a transfer hands to the library
// (CURLOPT_RESOLVE); the caller frees it once the transfer is over. Null
// when there are none.
curl_slist* HostAddressList();

}  // namespace platform::desktop
