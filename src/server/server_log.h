// The server's log lines. They go to the game's log unless a sink is set: a test that runs a
// server on its own threads beside code that captures the game's log gives the server's lines
// their own way out, so the two never write to one capture at once.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "core/log.h"

namespace ZQ::Server {

class ServerLog {
public:
    using Sink = void (*)(ZQ::Core::LogLevel, const std::string&);
    // Null: the game's log.
    static void SetSink(Sink sink);

    static void Info(std::string_view message) { Write(ZQ::Core::LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(ZQ::Core::LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(ZQ::Core::LogLevel::Error, message); }
    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) { Info(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) { Warning(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) { Error(fmt::format(f, std::forward<Args>(args)...)); }

private:
    static void Write(ZQ::Core::LogLevel level, std::string_view message);
};

}  // namespace ZQ::Server
