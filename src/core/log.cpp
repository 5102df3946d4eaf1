/*
 * Sends messages to a coloured stderr logger and to the listeners registered by id, from whatever
 * thread they come. Info, Warning and Debug first check the calling thread's own minimum level;
 * Error and Write skip that check, and Debug also needs the debug switch. The switches and the
 * listeners live in one shared LogState. LogCapture registers itself as a listener for its
 * lifetime and collects the lines for later queries.
 */
#include "core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ZQ::Core {
namespace {

struct LogState {
    // Held while listeners run, so a listener being removed is never running; recursive, since a
    // listener may itself log.
    std::recursive_mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    // Read on every trace the bots might write: atomics, so asking costs no lock.
    std::atomic<bool> console{true};
#ifdef NDEBUG
    std::atomic<bool> debug{false};
#else
    std::atomic<bool> debug{true};
#endif
    // Mirrors listeners.size() and is updated under the mutex, so WriteLine can skip the lock when
    // nobody listens.
    std::atomic<int> listenerCount{0};
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        logger = spdlog::stderr_color_mt("quillo");
        logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        logger->set_level(spdlog::level::debug);
    }
};

LogState& State() {
    // Built on first use, so logging works during static initialisation too, and only once, as
    // spdlog refuses a second logger of the same name.
    static LogState state;
    return state;
}

thread_local LogLevel tMinimum = LogLevel::Debug;

void WriteLine(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (s.console) {
        switch (level) {
            case LogLevel::Debug: s.logger->debug(message); break;
            case LogLevel::Info: s.logger->info(message); break;
            case LogLevel::Warning: s.logger->warn(message); break;
            case LogLevel::Error: s.logger->error(message); break;
        }
    }
    if (s.listenerCount == 0) return;
    std::lock_guard lock(s.mutex);
    // A copy: a listener may add or remove listeners while it runs.
    std::vector<Log::Listener> listeners;
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
    const std::string text(message);
    // A listener that logs comes back into WriteLine on this thread, so one that logs on every
    // message would never end.
    for (auto& l : listeners) l(level, text);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) { WriteLine(level, message); }
void Log::Info(std::string_view message) {
    if (Enabled(LogLevel::Info)) WriteLine(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    if (Enabled(LogLevel::Warning)) WriteLine(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) { WriteLine(LogLevel::Error, message); }
void Log::Debug(std::string_view message) {
    if (IsDebugBuild() && Enabled(LogLevel::Debug)) WriteLine(LogLevel::Debug, message);
}

bool Log::IsDebugBuild() { return State().debug; }

void Log::SetThreadMinimumLevel(LogLevel level) { tMinimum = level; }

bool Log::Enabled(LogLevel level) { return level >= tMinimum; }

void Log::SetDebugEnabled(bool enabled) { State().debug = enabled; }

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

int Log::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    int id = State().nextId++;
    State().listeners.emplace(id, std::move(listener));
    State().listenerCount = static_cast<int>(State().listeners.size());
    return id;
}

void Log::RemoveListener(int id) {
    // Waits for a WriteLine that is running listeners on another thread, so once this returns the
    // listener is no longer called there. An unknown id changes nothing.
    std::lock_guard lock(State().mutex);
    State().listeners.erase(id);
    State().listenerCount = static_cast<int>(State().listeners.size());
}

LogCapture::LogCapture() {
    // The lambda keeps this, so the capture must stay at one address while registered. The log's
    // mutex is taken before _mutex here; code holding _mutex must not log, or two threads could
    // block each other.
    _id = Log::AddListener([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(_mutex);
        _lines.push_back({level, text});
    });
}

// Runs before the members are destroyed, so no listener call finds _lines or _mutex gone.
LogCapture::~LogCapture() { Log::RemoveListener(_id); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace ZQ::Core
