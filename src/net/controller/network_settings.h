// Where the realtime and chat services are and how the game introduces itself to them: the server
// address, the application ids and the regions. Compiled-in defaults, which the resource
// "Settings/Network Settings" (a JSON object with the same member names), in a browser the address
// the page came from, and the environment ($QUILLO_SERVER_HOST, $QUILLO_SERVER_PORT) override in
// that order; programs and tests may set them directly.
#pragma once

#include <cstdint>
#include <string>

#include "core/json_fwd.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {

struct NetworkSettings {
    std::string serverHost = "127.0.0.1";
    int serverPort = ZQ::Protocol::DEFAULT_PORT;
    std::string appId = ZQ::Protocol::REALTIME_APP_ID;
    std::string region = "sa";
    std::string chatAppId = ZQ::Protocol::CHAT_APP_ID;
    std::string chatRegion = "US";

    static NetworkSettings& Current();
    static void Reload();
};

ZQ_JSON_RECORD(NetworkSettings)

}  // namespace Norvane::Multiplayer
