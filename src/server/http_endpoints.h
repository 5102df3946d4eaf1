// The small HTTP side of the server: GET /health, GET /config (the two remote-configuration
// values) and POST /analytics (design events appended as JSON lines). Pure request-to-reply logic,
// so it is tested without sockets.
#pragma once

#include <cstdint>
#include <string>

#include "server/server_settings.h"

namespace ZQ::Server {

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

class HttpEndpoints {
public:
    explicit HttpEndpoints(const ServerSettings& settings) : _settings(settings) {}
    HttpReply Handle(const std::string& method, const std::string& target, const std::string& body);
    uint64_t AnalyticsLinesWritten() const { return _linesWritten; }

private:
    HttpReply Analytics(const std::string& body);

    const ServerSettings& _settings;
    uint64_t _linesWritten = 0;
};

}  // namespace ZQ::Server
