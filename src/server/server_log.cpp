/*
 * Sends each server log line to one process-wide sink, or to the game's log while none is set.
 */
#include "server/server_log.h"

#include <atomic>

namespace ZQ::Server {

namespace {
std::atomic<ServerLog::Sink> g_sink{nullptr};
}

void ServerLog::SetSink(Sink sink) { g_sink = sink; }

void ServerLog::Write(ZQ::Core::LogLevel level, std::string_view message) {
    // Loaded once, so a sink cleared by another thread meanwhile cannot become a null call.
    if (Sink sink = g_sink.load()) return sink(level, std::string(message));
    using ZQ::Core::Log;
    switch (level) {
        case ZQ::Core::LogLevel::Error: return Log::Error(message);
        case ZQ::Core::LogLevel::Warning: return Log::Warning(message);
        default: return Log::Info(message);
    }
}

}  // namespace ZQ::Server
