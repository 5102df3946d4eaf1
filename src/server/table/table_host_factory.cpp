#include "server/table/table_host_factory.h"

#include <chrono>

#include "core/log.h"
#include "core/routines.h"
#include "online/messages/zq_room_properties.h"
#include "server/realtime_room.h"
#include "server/shards.h"
#include "server/table/hosted_table.h"

namespace ZQ::Server {

using Multiplayer::Messages::ZQRoomProperties;

TableHostFactory::TableHostFactory(Shards& shards, RealtimeService& service, float timeScale, int decisionSeconds,
                                   const std::string& matchLog)
    : _log(matchLog.empty() ? nullptr : std::make_unique<MatchLog>(matchLog)), _context{shards, service, timeScale, decisionSeconds, _log.get()} {
    if (_log && !_log->Open()) Core::Log::Errorf("The match log \"{}\" cannot be written", matchLog);
    for (int s = 0; s < shards.Count(); ++s) {
        auto last = std::make_shared<std::chrono::steady_clock::time_point>();
        shards.Every(s, std::chrono::milliseconds(CLOCK_TICK_MS), [last, timeScale](std::chrono::steady_clock::time_point now) {
            auto& clock = Core::Scheduler::Main();
            if (*last == std::chrono::steady_clock::time_point{}) {
                clock.SetTimeScale(timeScale);
                // The game's lines of every table would drown the server's own.
                Core::Log::SetThreadMinimumLevel(Core::LogLevel::Warning);
            }
            const float dt = *last == std::chrono::steady_clock::time_point{} ? 0.0f : std::chrono::duration<float>(now - *last).count();
            *last = now;
            clock.Tick(dt, dt);
        });
    }
}

TableHostFactory::~TableHostFactory() = default;

bool TableHostFactory::WantsHost(const RoomOptions& options) const {
    auto it = options.props.find(ZQRoomProperties::DEALT_BY);
    return it != options.props.end() && it->is_string() && it->get<std::string>() == ZQRoomProperties::DEALT_BY_SERVER;
}

std::shared_ptr<RoomHost> TableHostFactory::MakeHost(const std::string& room, int shard) { return HostedTable::Make(_context, room, shard); }

}  // namespace ZQ::Server
