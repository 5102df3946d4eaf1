// The tables of the rooms the server deals: a room created as dealt by the server gets one as its
// host. The tables of one loop share that loop's clock, which advances every few milliseconds.
#pragma once

#include <memory>
#include <string>

#include "server/room_host.h"
#include "server/table/table_context.h"

namespace ZQ::Server {

class TableHostFactory : public RoomHostFactory {
public:
    static constexpr int CLOCK_TICK_MS = 4;

    TableHostFactory(Shards& shards, RealtimeService& service, float timeScale, int decisionSeconds = 0);

    bool WantsHost(const RoomOptions& options) const override;
    std::shared_ptr<RoomHost> MakeHost(const std::string& room, int shard) override;

private:
    TableContext _context;
};

}  // namespace ZQ::Server
