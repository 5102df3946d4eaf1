/*
 * Gives each room marked as dealt by the server its table, and drives the clock those tables run
 * on. The constructor makes the match log and the counters, passes them to the tables through one
 * context and registers a repeating tick on each shard. The CPU spans below add to the same
 * counters from whichever thread they run on, and the figures read them back.
 */
#include "server/table/table_host_factory.h"

#include <chrono>
#include <ctime>

#include "core/log.h"
#include "core/routines.h"
#include "online/messages/zq_room_properties.h"
#include "server/realtime_room.h"
#include "server/shards.h"
#include "server/table/hosted_table.h"

namespace ZQ::Server {

using Multiplayer::Messages::ZQRoomProperties;

// The context and the ticks hold raw pointers to the log and counters, so those members must stay
// declared before the context, and no tick may run once the factory is gone.
TableHostFactory::TableHostFactory(Shards& shards, RealtimeService& service, const ServerSettings& settings)
    : _log(settings.matchLog.empty() ? nullptr : std::make_unique<MatchLog>(settings.matchLog)),
      _counters(std::make_unique<TableCounters>(shards.Count())),
      _context{shards, service, settings.tableTimeScale, settings.tableDecisionSeconds, _log.get(), _counters.get(), settings.nodeId} {
    if (_log && !_log->Open()) Core::Log::Errorf("The match log \"{}\" cannot be written", settings.matchLog);
    const float timeScale = settings.tableTimeScale;
    for (int s = 0; s < shards.Count(); ++s) {
        auto last = std::make_shared<std::chrono::steady_clock::time_point>();
        shards.Every(s, std::chrono::milliseconds(CLOCK_TICK_MS), [last, timeScale, counters = _counters.get()](std::chrono::steady_clock::time_point now) {
            TableCpuSpan cpu(*counters);
            // Set up on the first tick, not in the constructor, because the log level applies to
            // the thread that sets it.
            auto& clock = Core::Scheduler::Main();
            if (*last == std::chrono::steady_clock::time_point{}) {
                clock.SetTimeScale(timeScale);
                // The game's lines of every table would drown the server's own.
                Core::Log::SetThreadMinimumLevel(Core::LogLevel::Warning);
            }
            // The first tick has nothing to measure from and gives 0; one 10 ms later gives 0.01,
            // unscaled, as the clock itself holds the scale.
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

HostFigures TableHostFactory::Figures() const {
    return {_counters->tables.load(), _counters->matchesStarted.load(), _counters->cpuNanoseconds.load() / 1e9,
            _counters->actionLatency.Read()};
}

namespace {
thread_local int tSpans = 0;
thread_local uint64_t tAside = 0;  // CPU time set aside within the current outermost span

uint64_t ThreadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}
}  // namespace

TableCpuSpan::TableCpuSpan(TableCounters& counters) {
    // A nested span keeps no counters, so its destructor only lowers the depth and no time is
    // counted twice.
    if (tSpans++ > 0) return;
    _counters = &counters;
    tAside = 0;
    _start = ThreadCpuNanoseconds();
}

TableCpuSpan::~TableCpuSpan() {
    --tSpans;
    if (!_counters) return;
    const uint64_t spent = ThreadCpuNanoseconds() - _start;
    // With 900 ns spent and 300 set aside, 600 are added; the comparison keeps the unsigned
    // subtraction from wrapping.
    _counters->cpuNanoseconds.fetch_add(spent > tAside ? spent - tAside : 0, std::memory_order_relaxed);
}

TableCpuSpan::Aside::Aside() {
    if (tSpans > 0) _start = ThreadCpuNanoseconds();
}

TableCpuSpan::Aside::~Aside() {
    if (tSpans > 0) tAside += ThreadCpuNanoseconds() - _start;
}

}  // namespace ZQ::Server
