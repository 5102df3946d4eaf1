// The tables of the rooms the server deals: a room created as dealt by the server gets one as its
// host. The tables of one loop share that loop's clock, which advances every few milliseconds.
#pragma once

#include <memory>
#include <string>

#include "server/room_host.h"
#include "server/server_settings.h"
#include "server/table/match_log.h"
#include "server/table/table_context.h"

namespace ZQ::Server {

class TableHostFactory : public RoomHostFactory {
public:
    // The tables' clock: what waits for it (a table's own next step, a timer) is never in the way of
    // a player's action, which a table takes up as it arrives.
    static constexpr int CLOCK_TICK_MS = 10;

    // The tables' clock, decision time and match log, and the node's id, from the server's settings.
    TableHostFactory(Shards& shards, RealtimeService& service, const ServerSettings& settings);
    ~TableHostFactory() override;

    bool WantsHost(const RoomOptions& options) const override;
    std::shared_ptr<RoomHost> MakeHost(const std::string& room, int shard) override;
    HostFigures Figures() const override;

private:
    std::unique_ptr<MatchLog> _log;
    std::unique_ptr<TableCounters> _counters;
    TableContext _context;
};

}  // namespace ZQ::Server
