#include "ads/analytics_controller.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <random>

#include "core/json_record.h"
#include "core/json_shape.h"
#include "core/key_value_store.h"
#include "core/log.h"
#include "core/routines.h"

namespace ZQ::Ads {

namespace fs = std::filesystem;
using Core::Log;

const char* ToString(AdAction action) {
    switch (action) {
        case AdAction::Loaded: return "Loaded";
        case AdAction::Shown: return "Shown";
        case AdAction::FailedToShow: return "FailedToShow";
        case AdAction::Clicked: return "Clicked";
    }
    return "Unknown";
}

namespace {

struct AnalyticsState {
    AnalyticsController::Options options;
    fs::path folder;
    std::deque<std::string> pending;
    std::string session;
    long long sequence = 0;
    bool allowed = false;
    std::size_t inFlight = 0;
    float retry = 0;
    std::unique_ptr<Core::Routines> routines;
    Core::RoutineId timer = 0;
};

std::unique_ptr<AnalyticsState>& Held() {
    Core::Scheduler::Main();  // made first, so it outlives the routines held here
    static std::unique_ptr<AnalyticsState> state;
    return state;
}

// From the system's entropy: a session id must not disturb the game's seeded random sequence.
std::string NewSessionId() {
    std::random_device entropy;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string id;
    for (int i = 0; i < 8; ++i) id += fmt::format("{:02x}", byte(entropy));
    return id;
}

void LoadPending(AnalyticsState& s) {
    std::ifstream in(s.folder / AnalyticsController::PENDING_FILE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A line cut short by a crash is not an event: it is dropped, not sent; so is one that is
        // not one of ours (an object of many members).
        if (Core::HasObjectOver(line, Core::JSON_MAX_MEMBERS)) continue;
        auto parsed = Core::Json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) continue;
        s.pending.push_back(line);
    }
}

AnalyticsState& State() {
    auto& held = Held();
    if (!held) {
        held = std::make_unique<AnalyticsState>();
        held->folder = Core::KeyValueStore::Directory();
        held->session = NewSessionId();
        held->routines = std::make_unique<Core::Routines>();
        held->retry = held->options.retryFirstSeconds;
        LoadPending(*held);
    }
    return *held;
}

void AppendLine(const fs::path& file, const std::string& line) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out) Log::Warningf("Analytics: could not write {}", file.string());
}

void RotateIfLarge(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec) || fs::file_size(file, ec) < AnalyticsController::MAX_EVENTS_FILE_BYTES) return;
    fs::path old = file;
    old.replace_extension(".old.jsonl");
    fs::rename(file, old, ec);
}

void RewritePending(const AnalyticsState& s) {
    const fs::path file = s.folder / AnalyticsController::PENDING_FILE;
    const fs::path temp = fs::path(file).concat(".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& line : s.pending) out << line << '\n';
        out.flush();
        if (!out) {
            Log::Warningf("Analytics: could not write {}", temp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) Log::Warningf("Analytics: could not replace {}: {}", file.string(), ec.message());
}

void Flush();

Core::Routine FlushAfter(float seconds) {
    co_await Core::WaitRealSeconds{seconds};
    if (auto& held = Held()) held->timer = 0;
    Flush();
}

void ScheduleFlush(float seconds) {
    AnalyticsState& s = State();
    if (s.timer != 0 || s.inFlight > 0) return;
    s.timer = s.routines->Start(FlushAfter(seconds));
}

void Delivered(bool ok, std::size_t count) {
    auto& held = Held();
    if (!held) return;
    AnalyticsState& s = *held;
    s.inFlight = 0;
    if (ok) {
        for (std::size_t i = 0; i < count && !s.pending.empty(); ++i) s.pending.pop_front();
        RewritePending(s);
        s.retry = s.options.retryFirstSeconds;
        if (!s.pending.empty()) ScheduleFlush(0);
        return;
    }
    Log::Infof("Analytics: {} events not delivered; trying again in {} s", count, s.retry);
    const float wait = s.retry;
    s.retry = std::min(s.retry * 2, s.options.retryMaxSeconds);
    ScheduleFlush(wait);
}

void Flush() {
    AnalyticsState& s = State();
    if (!s.allowed || !s.options.transport || s.pending.empty() || s.inFlight > 0) return;
    const std::size_t count = std::min(s.pending.size(), std::max<std::size_t>(1, s.options.batchSize));
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i) body += (i ? "," : "") + s.pending[i];
    body += "]";
    s.inFlight = count;
    s.options.transport(body, [count](bool ok) { Delivered(ok, count); });
}

std::string NowText() {
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

void Record(Core::Json event) {
    AnalyticsState& s = State();
    event["time"] = NowText();
    event["session"] = s.session;
    event["seq"] = ++s.sequence;
    const std::string line = event.dump();
    const fs::path events = s.folder / AnalyticsController::EVENTS_FILE;
    RotateIfLarge(events);
    AppendLine(events, line);
    s.pending.push_back(line);
    if (s.pending.size() > AnalyticsController::MAX_PENDING) {
        s.pending.pop_front();
        RewritePending(s);
    } else {
        AppendLine(s.folder / AnalyticsController::PENDING_FILE, line);
    }
    ScheduleFlush(s.options.batchDelaySeconds);
}

}  // namespace

void AnalyticsController::Initialize(Options options) {
    AnalyticsState& s = State();
    const fs::path folder = options.folder.empty() ? Core::KeyValueStore::Directory() : options.folder;
    if (folder != s.folder) {
        s.folder = folder;
        s.pending.clear();
        LoadPending(s);
    }
    s.options = std::move(options);
    s.retry = s.options.retryFirstSeconds;
    Log::Infof("Analytics initialised: {} events waiting to be sent", s.pending.size());
    ScheduleFlush(s.options.batchDelaySeconds);
}

void AnalyticsController::OnLogEvent(const std::string& eventName) {
    if (eventName.empty()) return;
    Core::Json event;
    event["name"] = eventName;
    Record(std::move(event));
}

void AnalyticsController::OnAdEvent(AdAction action, const std::string& adType, const std::string& networkName,
                                    const std::string& placement) {
    Core::Json event;
    event["name"] = fmt::format("Ad:{}:{}", adType, ToString(action));
    event["adAction"] = ToString(action);
    event["adType"] = adType;
    event["adNetwork"] = networkName;
    event["adPlacement"] = placement;
    Record(std::move(event));
}

void AnalyticsController::SetUploadAllowed(bool allowed) {
    AnalyticsState& s = State();
    s.allowed = allowed;
    if (!allowed) return;
    // Allowed just now: what waits is sent at once rather than at the next planned try.
    s.routines->Stop(s.timer);
    s.timer = 0;
    ScheduleFlush(0);
}

bool AnalyticsController::UploadAllowed() { return State().allowed; }

fs::path AnalyticsController::EventsFile() { return State().folder / EVENTS_FILE; }

std::size_t AnalyticsController::PendingCount() { return State().pending.size(); }

void AnalyticsController::Shutdown() {
    auto& held = Held();
    if (held && held->routines) held->routines->StopAll();
    held.reset();
}

}  // namespace ZQ::Ads
