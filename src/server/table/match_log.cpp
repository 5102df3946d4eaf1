#include "server/table/match_log.h"

namespace ZQ::Server {

MatchLog::MatchLog(const std::string& path) : _out(path, std::ios::app | std::ios::binary) {}

void MatchLog::Write(const std::string& line) {
    std::lock_guard lock(_mutex);
    // Whole lines only, flushed at once: a reader (or a crash) never finds half a turn.
    _out << line << '\n';
    _out.flush();
}

}  // namespace ZQ::Server
