// The server's reading of plain HTTP requests, without a socket: each input is what one connection
// sends, fed to the request reader in pieces of the sizes its first byte picks (so a request also
// arrives cut at every place a network could cut it). Each whole request is checked as the server
// checks it and, when it may be handled, answered by the endpoints (health, configuration, the
// analytics intake writing to a file of its own); a request the reader refuses must be owed an
// answer the server can write, and the connection ends there, as it does on the server.
#include <unistd.h>

#include <boost/beast/websocket/rfc6455.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "server/http_endpoints.h"
#include "server/http_request_reader.h"
#include "server/operator_console.h"
#include "server/server_log.h"

namespace {

using namespace ZQ::Server;
namespace http = boost::beast::http;

ServerSettings& Settings() {
    static ServerSettings s = [] {
        ServerSettings settings;
        settings.analyticsFile = "/tmp/quillo-http-fuzz-" + std::to_string(::getpid()) + ".jsonl";
        settings.analyticsPerSecond = settings.analyticsBurst = 1e9;
        settings.maxAnalyticsBodyBytes = 4096;
        settings.maxAnalyticsFileBytes = 1 << 20;  // moved aside now and then, as a full disk would see it
        return settings;
    }();
    return s;
}

void Check(const HttpReply& reply) {
    if (reply.status < 200 || reply.status > 599) __builtin_trap();
}

// One request taken whole: what the server would answer, or false when the connection ends.
bool Answer(HttpRequestReader::Request request, HttpEndpoints& endpoints) {
    if (auto refusal = HttpRequestReader::Refusal(request)) {
        Check(*refusal);
        return false;
    }
    if (boost::beast::websocket::is_upgrade(request)) return false;
    const std::string target(request.target());
    if (!OperatorConsole::Owns(std::string_view(target).substr(0, target.find('?'))))
        Check(endpoints.Handle(std::string(request.method_string()), target, request.body(), "192.0.2.1"));
    return request.keep_alive();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::SetSink([](ZQ::Core::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    HttpEndpoints endpoints(Settings());
    HttpRequestReader reader(Settings().maxAnalyticsBodyBytes);
    std::string received;  // what the parser has been given and not yet taken, as in the socket's buffer
    while (true) {
        const std::size_t more = std::min(piece, bytes.size());
        received.append(bytes.substr(0, more));
        bytes.remove_prefix(more);
        auto fed = reader.Put(received);
        received.erase(0, fed.used);
        if (fed.ec && fed.ec != http::error::need_more) {
            if (auto refusal = HttpRequestReader::Refusal(fed.ec, received)) Check(*refusal);
            break;
        }
        if (!reader.Current().is_done()) {
            if (bytes.empty() && (fed.ec || fed.used == 0)) break;  // the peer stops sending: nobody is left to answer
            continue;
        }
        if (!Answer(reader.Current().release(), endpoints)) break;
        reader.Next();
    }
    return 0;
}
