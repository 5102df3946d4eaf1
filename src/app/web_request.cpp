/*
 * Runs one plain HTTP exchange without a thread of its own. Start and Post build an Impl through
 * Prepare, which queues the name lookup; connect, send and receive then follow, each begun by the
 * handler of the step before. Those handlers run only inside Poll, so the owner has to keep
 * calling it until it returns true. The state leaves Running once, to Succeeded or Failed, and
 * late handlers see that and return.
 */
#include "app/web_request.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <charconv>
#include <optional>

namespace ZQ::App {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct ParsedUrl {
    std::string host;
    std::string port = "80";
    std::string target = "/";
};

// http://host[:port][/path][?query]; nothing for any other form.
std::optional<ParsedUrl> ParseUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    ParsedUrl parsed;
    if (slash != std::string::npos) parsed.target = rest[slash] == '/' ? rest.substr(slash) : "/" + rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    auto colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        parsed.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        int port = 0;
        auto [p, ec] = std::from_chars(parsed.port.data(), parsed.port.data() + parsed.port.size(), port);
        // The whole port text must be a number from 1 to 65535, so "80a" and an empty port after
        // the colon are refused.
        if (ec != std::errc() || p != parsed.port.data() + parsed.port.size() || port <= 0 || port > 65535)
            return std::nullopt;
    }
    if (authority.empty()) return std::nullopt;
    parsed.host = authority;
    return parsed;
}

}  // namespace

// The handlers capture a raw pointer to this object, so it lives on the heap and does not move.
// The io_context comes first because the resolver and stream are built on it and must be destroyed
// before it.
struct WebRequest::Impl {
    asio::io_context ioc;
    tcp::resolver resolver{ioc};
    beast::tcp_stream stream{ioc};
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response_parser<http::string_body> parser;
    Clock::time_point deadline;
    State state = State::Running;
    int status = 0;
    std::string body;
    std::string error;
    std::string url;

    void Fail(const char* stage, beast::error_code ec) {
        Fail(ec == beast::error::timeout ? std::string("timed out") : std::string(stage) + " failed: " + ec.message());
    }
    void Fail(std::string why) {
        // The first outcome wins: cancelling or destroying a request that has already finished
        // changes neither its state nor its error.
        if (state != State::Running) return;
        state = State::Failed;
        error = std::move(why);
        beast::error_code ignored;
        // Cancelling and closing make pending operations complete with an error; their handlers
        // then find the state no longer Running.
        resolver.cancel();
        stream.socket().close(ignored);
    }
    Clock::duration Remaining() const {
        auto left = deadline - Clock::now();
        return left > Clock::duration::zero() ? left : Clock::duration::zero();
    }

    void Begin(const ParsedUrl& target) {
        resolver.async_resolve(target.host, target.port, [this](beast::error_code ec, tcp::resolver::results_type found) {
            if (state != State::Running) return;
            if (ec) return Fail("name lookup", ec);
            // Each stage gets only what is left of the one deadline, not a fresh timeout: with 10
            // s allowed and 4 s spent on the lookup, connecting has 6 s. The lookup itself has no
            // stream timer and relies on the check in Poll.
            stream.expires_after(Remaining());
            stream.async_connect(found, [this](beast::error_code cec, const tcp::endpoint&) { OnConnect(cec); });
        });
    }
    void OnConnect(beast::error_code ec) {
        if (state != State::Running) return;
        if (ec) return Fail("connect", ec);
        stream.expires_after(Remaining());
        // The request is a member because it must stay alive until the asynchronous write
        // completes.
        http::async_write(stream, request, [this](beast::error_code wec, std::size_t) { OnWrite(wec); });
    }
    void OnWrite(beast::error_code ec) {
        if (state != State::Running) return;
        if (ec) return Fail("send", ec);
        stream.expires_after(Remaining());
        http::async_read(stream, buffer, parser, [this](beast::error_code rec, std::size_t) { OnRead(rec); });
    }
    void OnRead(beast::error_code ec) {
        if (state != State::Running) return;
        if (ec) return Fail("receive", ec);
        auto& response = parser.get();
        // Status and body are copied before the status is judged, so they can be read after a
        // failure too. Redirects are not followed: a 302 ends as Failed.
        status = static_cast<int>(response.result_int());
        body = response.body();
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        if (status >= 200 && status < 300) state = State::Succeeded;
        else Fail("HTTP status " + std::to_string(status));
    }
};

namespace {

std::unique_ptr<WebRequest::Impl> Prepare(const std::string& url, http::verb method, float timeoutSeconds,
                                          const WebRequest::Headers& headers, std::string body) {
    auto impl = std::make_unique<WebRequest::Impl>();
    impl->url = url;
    // The time starts here, before the lookup, and is cut to whole milliseconds: 2.5 s becomes
    // 2500 ms.
    impl->deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
    // A reply body over this limit makes the read fail, so it ends in the "receive" error.
    impl->parser.body_limit(WebRequest::MAX_BODY_BYTES);
    auto target = ParseUrl(url);
    if (!target) {
        // A bad address still returns an Impl, already Failed, so the caller learns of it through
        // Poll like any other failure.
        impl->Fail("unsupported address (only http:// is served)");
        return impl;
    }
    auto& request = impl->request;
    request.version(11);
    request.method(method);
    request.target(target->target);
    request.set(http::field::host, target->host);
    request.set(http::field::user_agent, "QuilloTruco");
    request.set(http::field::connection, "close");
    // Applied after the built-in headers, and set replaces, so a caller's header overrides one of
    // the same name.
    for (auto& [name, value] : headers) request.set(name, value);
    if (method == http::verb::post) {
        request.body() = std::move(body);
        // Derives Content-Length from the body, so it has to come after the body is assigned.
        request.prepare_payload();
    }
    impl->Begin(*target);
    return impl;
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Start(const std::string& url, Headers headers, float timeoutSeconds) {
    return std::unique_ptr<WebRequest>(new WebRequest(Prepare(url, http::verb::get, timeoutSeconds, headers, {})));
}

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType,
                                             float timeoutSeconds) {
    Headers headers{{"Content-Type", contentType}};
    return std::unique_ptr<WebRequest>(
        new WebRequest(Prepare(url, http::verb::post, timeoutSeconds, headers, std::move(body))));
}

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

WebRequest::~WebRequest() {
    // The io_context then destroys the remaining handlers without calling them, so none runs on a
    // dead Impl.
    if (_impl) _impl->Fail("cancelled");
}

bool WebRequest::Poll() {
    if (_impl->state == State::Running) {
        // Runs whatever is ready without blocking, which suits a call from a frame loop.
        _impl->ioc.poll();
        // The context stops when it runs out of work, and a stopped one would run nothing on the
        // next poll.
        _impl->ioc.restart();
        // Checked after the handlers, so a reply completed in this same call counts even if the
        // deadline has just passed.
        if (_impl->state == State::Running && Clock::now() >= _impl->deadline) _impl->Fail("timed out");
    }
    return _impl->state != State::Running;
}

void WebRequest::Cancel() { _impl->Fail("cancelled"); }

// Until a reply has been read in full, the status code is 0 and the body empty; the error stays
// empty unless the request fails.
WebRequest::State WebRequest::GetState() const { return _impl->state; }
int WebRequest::StatusCode() const { return _impl->status; }
const std::string& WebRequest::Body() const { return _impl->body; }
const std::string& WebRequest::Error() const { return _impl->error; }
const std::string& WebRequest::Url() const { return _impl->url; }

}  // namespace ZQ::App
