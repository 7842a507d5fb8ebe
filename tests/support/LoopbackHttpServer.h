#pragma once
// Tests talk to the game's own local server (app/LoopbackServer), on
// 127.0.0.1 and an ephemeral port unless set up otherwise.
#include "app/LoopbackServer.h"

namespace tltest {

using app::CannedResponse;
using app::ReceivedRequest;
using LoopbackHttpServer = app::LoopbackServer;

}  // namespace tltest
