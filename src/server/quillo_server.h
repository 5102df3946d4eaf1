// The whole server as one object: listens on one port for HTTP and WebSocket, routes "/realtime"
// and "/chat" upgrades to their services and plain requests to the HTTP endpoints, and runs its
// work on `threads` event loops (shards), each connection and each room on one of them. Tests and
// the program both use it; Beast stays in the .cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/realtime_service.h"
#include "server/server_settings.h"

namespace ZQ::Server {

namespace Accounts {
class AccountsService;
}

struct ServerCounters {
    RealtimeCounters realtime;
    int chatConnections = 0;
    int chatChannels = 0;
    int64_t queuedBytes = 0;      // frames accepted for sending and not yet written, all connections
    int64_t peakQueuedBytes = 0;  // the most that ever was (summed over the shards' own peaks)
};

class QuilloServer {
public:
    explicit QuilloServer(ServerSettings settings);
    ~QuilloServer();
    QuilloServer(const QuilloServer&) = delete;
    QuilloServer& operator=(const QuilloServer&) = delete;

    // Rooms that ask for a host get one from the factory `make` builds over the server's loops and
    // realtime service (before Start).
    using HostFactoryMaker = std::function<std::unique_ptr<RoomHostFactory>(Shards&, RealtimeService&)>;
    void SetHostFactory(const HostFactoryMaker& make);

    // Binds and listens; port 0 picks a free port. Returns false with the reason in `error`.
    bool Start(std::string& error);
    uint16_t Port() const;
    int Threads() const;
    // Serves until Stop() (or SIGINT/SIGTERM when `handleSignals`); returns after a clean stop.
    void Run(bool handleSignals = false);
    // Safe from any thread.
    void Stop();
    // Safe from any thread.
    ServerCounters Counters();
    // The accounts service: where a table the server dealt hands its finished match
    // (Accounts::AccountsService::RecordMatch).
    Accounts::AccountsService& Accounts();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace ZQ::Server
