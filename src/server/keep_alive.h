// Keep-alive for the connections of one service on one shard. Connections are kept in the order
// they were last heard from, so a sweep looks only at the ones that have gone quiet for a ping
// interval and stops at the first that has not: its cost follows the quiet connections, never the
// number of connections. A peer that never sent its connect in time, or was silent past the
// time-out, is closed; one silent for a ping interval is pinged (at most once per interval).
#pragma once

#include <chrono>
#include <list>
#include <string_view>

#include "server/message_guard.h"
#include "server/server_settings.h"

namespace ZQ::Server {

struct KeptAlive {
    Clock::time_point opened, lastHeard, lastPinged;
    std::list<KeptAlive*>::iterator live, awaiting;
    bool listed = false, awaitingConnect = false;
};

class Liveness {
public:
    void Add(KeptAlive& c, Clock::time_point now) {
        c.opened = c.lastHeard = c.lastPinged = now;
        c.live = _heard.insert(_heard.end(), &c);
        c.awaiting = _awaiting.insert(_awaiting.end(), &c);
        c.listed = c.awaitingConnect = true;
    }
    void Heard(KeptAlive& c, Clock::time_point now) {
        c.lastHeard = now;
        if (c.listed) _heard.splice(_heard.end(), _heard, c.live);
    }
    void Connected(KeptAlive& c) {
        if (c.awaitingConnect) _awaiting.erase(c.awaiting);
        c.awaitingConnect = false;
    }
    void Remove(KeptAlive& c) {
        if (c.listed) _heard.erase(c.live);
        Connected(c);
        c.listed = false;
    }

    // close(connection, reason) must Remove it; ping(connection) sends the ping.
    template <typename Close, typename Ping>
    void Sweep(const ServerSettings& settings, Clock::time_point now, Close&& close, Ping&& ping) {
        auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
        while (!_awaiting.empty() && ms(now - _awaiting.front()->opened) > settings.connectTimeoutMs)
            close(*_awaiting.front(), std::string_view("connect-timeout"));
        for (auto it = _heard.begin(); it != _heard.end();) {
            KeptAlive& c = **it++;
            long long silent = ms(now - c.lastHeard);
            if (silent < settings.pingIntervalMs) break;
            if (silent > settings.peerTimeoutMs) {
                close(c, std::string_view("timeout"));
            } else if (ms(now - c.lastPinged) >= settings.pingIntervalMs) {
                c.lastPinged = now;
                ping(c);
            }
        }
    }

private:
    std::list<KeptAlive*> _heard;     // oldest heard first
    std::list<KeptAlive*> _awaiting;  // not yet connected, oldest first
};

}  // namespace ZQ::Server
