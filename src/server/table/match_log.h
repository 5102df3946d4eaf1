// The log of every turn the server deals, when asked for (--match-log FILE): one JSON line per
// turn in the simulator's trace format, with the room's name and each vote's weight, so the rules
// can be checked on what the server did. Every table of every loop writes to the one file.
#pragma once

#include <fstream>
#include <mutex>
#include <string>

namespace ZQ::Server {

class MatchLog {
public:
    // Appends to the file; Open says whether it could be opened.
    explicit MatchLog(const std::string& path);
    bool Open() const { return _out.is_open(); }
    void Write(const std::string& line);

private:
    std::mutex _mutex;
    std::ofstream _out;
};

}  // namespace ZQ::Server
