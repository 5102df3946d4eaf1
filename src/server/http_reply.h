// One answer of the server's plain HTTP side (health, configuration, analytics, the operator's
// console): what the connection writes back, whoever made it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ZQ::Server {

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides the type and length
};

}  // namespace ZQ::Server
