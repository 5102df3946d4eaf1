// The game's logs: information, warning and error lines for everyone, and debug traces that are
// written only in debug builds. Every layer logs through here so tests can capture what was said.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ZQ::Core {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Written only when IsDebugBuild() (bot reasoning, haptics and similar traces).
    static void Debug(std::string_view message);

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled(LogLevel::Info)) Info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) { Warning(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) { Error(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    static void Debugf(fmt::format_string<Args...> f, Args&&... args) {
        if (IsDebugBuild()) Debug(fmt::format(f, std::forward<Args>(args)...));
    }

    static bool IsDebugBuild();
    // Lines below this level written on the calling thread go nowhere (a server thread that runs
    // thousands of matches keeps only their warnings). Every thread starts at Debug.
    static void SetThreadMinimumLevel(LogLevel level);
    static bool Enabled(LogLevel level);
    // A line of a part with a log of its own (the server's), which no thread's minimum holds back.
    static void Write(LogLevel level, std::string_view message);
    // Tests and the simulator may force debug traces on or off regardless of the build.
    static void SetDebugEnabled(bool enabled);
    // Console output can be silenced (the simulator runs millions of turns); listeners still hear.
    static void SetConsoleEnabled(bool enabled);

    // Listeners hear every line, on the thread that logged it, one line at a time. Once
    // RemoveListener returns, that listener is not running and is never called again, so its
    // owner may end.
    using Listener = std::function<void(LogLevel, const std::string&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Collects every line logged while it lives, from any thread; tests use it to check what was
// reported (a test's server or client threads log too).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    // The lines so far, as a copy: other threads may be adding to them.
    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    int _id;
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

}  // namespace ZQ::Core
