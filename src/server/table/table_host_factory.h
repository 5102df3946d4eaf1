// The tables of the rooms the server deals: a room created as dealt by the server gets one as its
// host. The tables of one loop share that loop's clock, which advances every few milliseconds.
#pragma once

#include <memory>
#include <string>

#include "server/room_host.h"
#include "server/table/match_log.h"
#include "server/table/table_context.h"

namespace ZQ::Server {

class TableHostFactory : public RoomHostFactory {
public:
    static constexpr int CLOCK_TICK_MS = 4;

    // `matchLog`: the file every dealt turn is written to; empty for none.
    TableHostFactory(Shards& shards, RealtimeService& service, float timeScale, int decisionSeconds = 0, const std::string& matchLog = "");
    ~TableHostFactory() override;

    bool WantsHost(const RoomOptions& options) const override;
    std::shared_ptr<RoomHost> MakeHost(const std::string& room, int shard) override;

private:
    std::unique_ptr<MatchLog> _log;
    TableContext _context;
};

}  // namespace ZQ::Server
