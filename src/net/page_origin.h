// Where the page the game runs in came from, when it runs in a browser: the game talks to the
// server that served it (its host and port, over TLS when the page was). Elsewhere there is none.
#pragma once

#include <optional>
#include <string>

namespace Norvane::Multiplayer {

struct PageOrigin {
    std::string host;
    int port = 0;
    bool secure = false;  // https: the WebSocket is wss and the HTTP requests https

    static std::optional<PageOrigin> Get();
};

}  // namespace Norvane::Multiplayer
