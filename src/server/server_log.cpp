#include "server/server_log.h"

#include <atomic>

namespace ZQ::Server {

namespace {
std::atomic<ServerLog::Sink> g_sink{nullptr};
}

void ServerLog::SetSink(Sink sink) { g_sink = sink; }

void ServerLog::Write(ZQ::Core::LogLevel level, std::string_view message) {
    if (Sink sink = g_sink.load()) return sink(level, std::string(message));
    // Whatever the game's code on this thread is allowed to say.
    ZQ::Core::Log::Write(level, message);
}

}  // namespace ZQ::Server
