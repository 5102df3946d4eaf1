// Keep-alive for the connections of one service: a peer that never sent its connect in time, or
// went silent for too long, is closed; one silent for a ping interval is pinged (at most once per
// interval). Any connection record with peer, userId, opened, lastHeard and lastPinged will do.
#pragma once

#include "server/message_guard.h"
#include "server/peer.h"
#include "server/server_settings.h"

namespace ZQ::Server {

template <typename Connections>
void KeepConnectionsAlive(Connections& connections, const ServerSettings& settings, Clock::time_point now) {
    auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    auto ping = MakeText(R"({"op":"ping"})");
    for (auto& [id, c] : connections) {
        long long silent = ms(now - c.lastHeard);
        if (c.userId.empty() && ms(now - c.opened) > settings.connectTimeoutMs) c.peer->Close("connect-timeout");
        else if (silent > settings.peerTimeoutMs) c.peer->Close("timeout");
        else if (silent >= settings.pingIntervalMs && ms(now - c.lastPinged) >= settings.pingIntervalMs) {
            c.lastPinged = now;
            c.peer->Send(ping);
        }
    }
}

}  // namespace ZQ::Server
