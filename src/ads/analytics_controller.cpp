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

// The queue's file is rewritten without what was sent once that passes this size and twice what
// is still waiting: each event costs a share of it, never a rewrite of its own.
constexpr std::uintmax_t COMPACT_AFTER_BYTES = 256 * 1024;
// What is shown of an event dropped as malformed.
constexpr std::size_t LOGGED_EVENT_CHARS = 200;

struct AnalyticsState {
    AnalyticsController::Options options;
    fs::path folder;
    std::deque<std::string> pending;
    std::uintmax_t sentBytes = 0;  // the queue's file from here on holds `pending`, one line each
    std::string session;
    long long sequence = 0;
    bool allowed = false;
    std::size_t inFlight = 0;
    std::size_t singles = 0;  // events of a refused batch still to send one at a time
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

fs::path PendingFile(const AnalyticsState& s) { return s.folder / AnalyticsController::PENDING_FILE; }
fs::path SentFile(const AnalyticsState& s) { return s.folder / AnalyticsController::SENT_FILE; }

// An event the server can take: an object with a name. Anything else (a line cut short by a
// crash, one an older build wrote, one not of ours: an object of many members) would only be refused.
bool IsEvent(const std::string& line) {
    if (Core::HasObjectOver(line, Core::JSON_MAX_MEMBERS)) return false;
    auto parsed = Core::Json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    auto name = parsed.find("name");
    return name != parsed.end() && name->is_string() && !name->get<std::string>().empty();
}

// Writes a file through a temporary one, so a crash leaves the old file or the new, never half.
bool Replace(const fs::path& file, const std::string& text) {
    const fs::path temp = fs::path(file).concat(".tmp");
    {
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        out << text;
        out.flush();
        if (!out) {
            Log::Warningf("Analytics: could not write {}", temp.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) Log::Warningf("Analytics: could not replace {}: {}", file.string(), ec.message());
    return !ec;
}

// The queue's file written afresh with only what waits.
void Compact(AnalyticsState& s) {
    std::string text;
    for (const auto& line : s.pending) text += line + '\n';
    std::error_code ec;
    fs::create_directories(s.folder, ec);
    if (!Replace(PendingFile(s), text)) return;
    s.sentBytes = 0;
    fs::remove(SentFile(s), ec);
}

// Read once, at start: what the last run left unsent, after the part it had sent.
void LoadPending(AnalyticsState& s) {
    std::uintmax_t sent = 0;
    std::ifstream(SentFile(s)) >> sent;
    std::ifstream in(PendingFile(s), std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(sent));
    std::size_t dropped = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (IsEvent(line)) s.pending.push_back(line);
        else ++dropped;
    }
    if (dropped) Log::Warningf("Analytics: {} unsent lines are no events and were dropped", dropped);
    // A line cut short by a crash must not swallow the next one appended.
    Compact(s);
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

// The oldest `count` events are done with (sent, dropped as malformed, or pushed out by newer
// ones): the file keeps them, and the length sent says they are done.
void DropOldest(AnalyticsState& s, std::size_t count) {
    for (std::size_t i = 0; i < count && !s.pending.empty(); ++i) {
        s.sentBytes += s.pending.front().size() + 1;
        s.pending.pop_front();
    }
    std::uintmax_t waiting = 0;
    for (const auto& line : s.pending) waiting += line.size() + 1;
    if (s.pending.empty() || (s.sentBytes > COMPACT_AFTER_BYTES && s.sentBytes > 2 * waiting)) return Compact(s);
    Replace(SentFile(s), std::to_string(s.sentBytes));
}

// Past the most kept the oldest go, but never while a batch holding them is on its way.
void Trim(AnalyticsState& s) {
    if (s.inFlight == 0 && s.pending.size() > AnalyticsController::MAX_PENDING)
        DropOldest(s, s.pending.size() - AnalyticsController::MAX_PENDING);
}

void Flush();

Core::Routine FlushAfter(float seconds) {
    co_await Core::WaitRealSeconds{seconds};
    // Cleared first, or ScheduleFlush would take this finished timer as still waiting and refuse
    // new ones.
    if (auto& held = Held()) held->timer = 0;
    Flush();
}

void ScheduleFlush(float seconds) {
    AnalyticsState& s = State();
    // An armed timer is not shortened by a later request, so events recorded during a retry wait
    // do not cut it short. With a batch in flight, Delivered does the next scheduling.
    if (s.timer != 0 || s.inFlight > 0) return;
    s.timer = s.routines->Start(FlushAfter(seconds));
}

void Delivered(AnalyticsController::Upload outcome, std::size_t count) {
    using Upload = AnalyticsController::Upload;
    auto& held = Held();
    if (!held) return;
    AnalyticsState& s = *held;
    s.inFlight = 0;
    if (outcome == Upload::Refused && count > 1) {
        // Which of them is bad the server does not say: each goes again on its own.
        Log::Warningf("Analytics: the server refused a batch of {} events; sending them one at a time", count);
        s.singles = count;
        Trim(s);
        return ScheduleFlush(0);
    }
    if (outcome != Upload::Failed) {
        if (outcome == Upload::Refused)
            Log::Warningf("Analytics: the server refused an event as malformed; dropped: {}",
                          s.pending.front().substr(0, LOGGED_EVENT_CHARS));
        if (s.singles > 0) --s.singles;
        DropOldest(s, count);
        Trim(s);
        s.retry = s.options.retryFirstSeconds;
        if (!s.pending.empty()) ScheduleFlush(0);
        return;
    }
    Trim(s);
    Log::Infof("Analytics: {} events not delivered; trying again in {} s", count, s.retry);
    const float wait = s.retry;
    s.retry = std::min(s.retry * 2, s.options.retryMaxSeconds);
    ScheduleFlush(wait);
}

void Flush() {
    AnalyticsState& s = State();
    if (!s.allowed || !s.options.transport || s.pending.empty() || s.inFlight > 0) return;
    const std::size_t batch = s.singles > 0 ? 1 : std::max<std::size_t>(1, s.options.batchSize);
    const std::size_t count = std::min(s.pending.size(), batch);
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i) body += (i ? "," : "") + s.pending[i];
    body += "]";
    s.inFlight = count;
    s.options.transport(body, [count](AnalyticsController::Upload outcome) { Delivered(outcome, count); });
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
    AppendLine(PendingFile(s), line);
    s.pending.push_back(line);
    Trim(s);
    ScheduleFlush(s.options.batchDelaySeconds);
}

}  // namespace

void AnalyticsController::Initialize(Options options) {
    AnalyticsState& s = State();
    const fs::path folder = options.folder.empty() ? Core::KeyValueStore::Directory() : options.folder;
    // Events queued before this call stay when the folder is the same. A new folder swaps the
    // queue for its own file's lines; the old folder's file is left as it was.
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
    // ScheduleFlush returns early while this is nonzero, so the request for 0 seconds needs it
    // cleared.
    s.timer = 0;
    ScheduleFlush(0);
}

bool AnalyticsController::UploadAllowed() { return State().allowed; }

fs::path AnalyticsController::EventsFile() { return State().folder / EVENTS_FILE; }

std::size_t AnalyticsController::PendingCount() { return State().pending.size(); }

// Pending events need no saving here: Record has already written them to the pending file, and a
// later start on the same folder reads them back.
void AnalyticsController::Shutdown() {
    auto& held = Held();
    if (held && held->routines) held->routines->StopAll();
    held.reset();
}

}  // namespace ZQ::Ads
