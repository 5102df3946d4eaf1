// The small HTTP side of the server: GET /health, GET /config (the remote-configuration values)
// and POST /analytics (design events appended as JSON lines, within a budget per client address,
// to a file of the server's data folder, made when first needed, rotated when it reaches its cap). Pure request-to-reply logic, so it is
// tested without sockets; safe to call from several threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/capped_file.h"
#include "server/http_reply.h"
#include "server/message_guard.h"
#include "server/server_settings.h"

namespace ZQ::Server {

class HttpEndpoints {
public:
    explicit HttpEndpoints(const ServerSettings& settings)
        : _settings(settings), _analyticsPath(settings.DataFile(settings.analyticsFile)), _file(_analyticsPath, settings.maxAnalyticsFileBytes) {}
    // `address` is the client's address (without port); the analytics budget is kept per address.
    HttpReply Handle(const std::string& method, const std::string& target, const std::string& body,
                     const std::string& address = "");
    uint64_t AnalyticsLinesWritten() const;
    // Where the analytics lines go.
    const std::string& AnalyticsPath() const { return _analyticsPath; }

    static constexpr std::size_t MAX_TRACKED_ADDRESSES = 4096;

private:
    HttpReply Analytics(const std::string& body, const std::string& address);
    bool WithinBudget(const std::string& address, Clock::time_point now);
    bool Append(const std::string& lines);

    const ServerSettings& _settings;
    const std::string _analyticsPath;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, TokenBucket> _budgets;
    CappedFile _file;
    uint64_t _linesWritten = 0;
};

}  // namespace ZQ::Server
