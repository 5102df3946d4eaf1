// Boost.Beast plumbing: the acceptor, one HTTP session per plain connection and one WebSocket
// session per upgraded connection, each with a write queue that keeps one write in flight.
#include "server/quillo_server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <future>

#include "core/log.h"
#include "server/chat_service.h"
#include "server/http_endpoints.h"

namespace ZQ::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ZQ::Core::Log;

namespace {

std::atomic<uint64_t> g_nextPeerId{1};
// A peer that lets this many frames pile up unread is too slow to keep; it is dropped rather
// than allowed to grow the server's memory without bound.
constexpr std::size_t MAX_QUEUED_FRAMES = 4096;
constexpr int SHUTDOWN_GRACE_MS = 200;

class WsSession : public Peer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, PeerHandler& handler, std::size_t maxMessage)
        : _ws(std::move(socket)), _handler(handler), _id(g_nextPeerId++) {
        beast::error_code ec;
        auto ep = _ws.next_layer().socket().remote_endpoint(ec);
        _remote = ec ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
        _ws.read_message_max(maxMessage);
        _ws.auto_fragment(false);
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(10);
        t.idle_timeout = websocket::stream_base::none();  // the services run their own keep-alive
        t.keep_alive_pings = false;
        _ws.set_option(t);
    }

    void Accept(http::request<http::string_body> request) {
        beast::get_lowest_layer(_ws).expires_never();
        _ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->_open = true;
            self->_handler.OnOpen(self);
            self->Read();
        });
    }

    void Send(SharedText text) override {
        if (_closing || !_open) return;
        if (_queue.size() >= MAX_QUEUED_FRAMES) {
            Log::Warningf("Dropping slow peer {}", _remote);
            _queue.clear();
            _closing = true;
            beast::error_code ec;
            beast::get_lowest_layer(_ws).socket().close(ec);
            return;
        }
        _queue.push_back(std::move(text));
        if (_queue.size() == 1 && !_writing) Write();
    }

    void Close(std::string_view reason) override {
        if (_closing) return;
        _closing = true;
        _closeReason = std::string(reason.substr(0, 100));
        nlohmann::json bye = {{"op", "bye"}, {"reason", _closeReason}};
        _queue.push_back(MakeText(bye.dump()));
        if (!_writing) Write();
    }

    uint64_t Id() const override { return _id; }
    std::string RemoteAddress() const override { return _remote; }

private:
    void Read() {
        _ws.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Ended(ec);
            std::string_view text(static_cast<const char*>(self->_buffer.cdata().data()), self->_buffer.size());
            if (!self->_closing) self->_handler.OnMessage(self, text);
            self->_buffer.consume(self->_buffer.size());
            self->Read();
        });
    }

    void Ended(beast::error_code ec) {
        // Beast answers an oversized frame itself with the close code 1009 (too big).
        if (ec == websocket::error::message_too_big) Log::Warningf("Oversized message from {}", _remote);
        if (_ended) return;
        _ended = true;
        _handler.OnClosed(shared_from_this());
    }

    void Write() {
        if (_queue.empty()) {
            if (_closing) CloseSocket();
            return;
        }
        _writing = true;
        _ws.text(true);
        _ws.async_write(asio::buffer(*_queue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (ec) {
                self->_queue.clear();
                return;
            }
            if (!self->_queue.empty()) self->_queue.pop_front();
            self->Write();
        });
    }

    void CloseSocket() {
        if (_closeStarted) return;
        _closeStarted = true;
        _ws.async_close(websocket::close_reason(websocket::close_code::normal, _closeReason),
                        [self = shared_from_this()](beast::error_code) {
                            beast::error_code ignored;
                            beast::get_lowest_layer(self->_ws).socket().close(ignored);
                        });
    }

    websocket::stream<beast::tcp_stream> _ws;
    PeerHandler& _handler;
    uint64_t _id;
    std::string _remote;
    beast::flat_buffer _buffer;
    std::deque<SharedText> _queue;
    std::string _closeReason;
    bool _open = false, _writing = false, _closing = false, _closeStarted = false, _ended = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, const ServerSettings& settings, HttpEndpoints& endpoints,
                PeerHandler& realtime, PeerHandler& chat)
        : _stream(std::move(socket)), _settings(settings), _endpoints(endpoints), _realtime(realtime), _chat(chat) {}

    void Start() { Read(); }

private:
    void Read() {
        _parser.emplace();
        _parser->body_limit(_settings.maxAnalyticsBodyBytes);
        _parser->header_limit(8 * 1024);
        _stream.expires_after(std::chrono::seconds(15));
        http::async_read(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == http::error::body_limit) return self->Reply(413, R"({"error":"body too large"})", false);
            if (ec) return self->Shutdown();
            self->Route();
        });
    }

    void Route() {
        auto request = _parser->release();
        if (websocket::is_upgrade(request)) {
            std::string target(request.target());
            PeerHandler* handler = target == "/realtime" ? &_realtime : target == "/chat" ? &_chat : nullptr;
            if (!handler) return Reply(404, R"({"error":"no such WebSocket path"})", false);
            auto session = std::make_shared<WsSession>(_stream.release_socket(), *handler, _settings.maxMessageBytes);
            session->Accept(std::move(request));
            return;
        }
        HttpReply r = _endpoints.Handle(std::string(request.method_string()), std::string(request.target()), request.body());
        Reply(r.status, std::move(r.body), request.keep_alive(), r.contentType);
    }

    void Reply(int status, std::string body, bool keepAlive, std::string type = "application/json") {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
        res->set(http::field::server, "quillo-server");
        res->set(http::field::content_type, type);
        res->keep_alive(keepAlive);
        res->body() = std::move(body);
        res->prepare_payload();
        http::async_write(_stream, *res, [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
            if (ec || !keepAlive) return self->Shutdown();
            self->Read();
        });
    }

    void Shutdown() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    const ServerSettings& _settings;
    HttpEndpoints& _endpoints;
    PeerHandler& _realtime;
    PeerHandler& _chat;
};

}  // namespace

struct QuilloServer::Impl {
    explicit Impl(ServerSettings s)
        : settings(std::move(s)), realtime(settings),
          chat(settings, [this](const std::string& u, const std::string& t) { return realtime.CheckToken(u, t); }, &realtime),
          endpoints(settings), acceptor(io), timer(io), shutdownTimer(io), signals(io) {
        realtime.SetMembershipListener(&chat);
    }
    ~Impl() {
        // Sessions hold sockets of `io`: let the services drop their peers while it still exists.
        beast::error_code ec;
        acceptor.close(ec);
    }

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (!ec) {
                // Frames are small and latency matters more than packing them.
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
            }
            if (!ec) std::make_shared<HttpSession>(std::move(socket), settings, endpoints, realtime, chat)->Start();
            Accept();
        });
    }

    void Tick() {
        timer.expires_after(std::chrono::milliseconds(settings.tickIntervalMs));
        timer.async_wait([this](beast::error_code ec) {
            if (ec || stopping) return;
            auto now = Clock::now();
            realtime.Tick(now);
            chat.Tick(now);
            Tick();
        });
    }

    // Stops accepting, says goodbye to every peer, and gives the goodbyes a moment to leave.
    void StopHere() {
        if (stopping) return;
        stopping = true;
        Log::Info("quillo-server stopping");
        beast::error_code ec;
        acceptor.close(ec);
        signals.cancel();
        realtime.CloseAll("shutdown");
        chat.CloseAll("shutdown");
        timer.cancel();
        shutdownTimer.expires_after(std::chrono::milliseconds(SHUTDOWN_GRACE_MS));
        shutdownTimer.async_wait([this](beast::error_code) { io.stop(); });
    }

    // Declared first so it is destroyed last: the services below hold sessions whose sockets
    // belong to it.
    asio::io_context io{1};
    ServerSettings settings;
    RealtimeService realtime;
    ChatService chat;
    HttpEndpoints endpoints;
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    asio::steady_timer shutdownTimer;
    asio::signal_set signals;
    bool stopping = false;
};

QuilloServer::QuilloServer(ServerSettings settings) : _impl(std::make_unique<Impl>(std::move(settings))) {}
QuilloServer::~QuilloServer() = default;

bool QuilloServer::Start(std::string& error) {
    beast::error_code ec;
    auto address = asio::ip::make_address(_impl->settings.address, ec);
    if (ec) {
        error = "bad address " + _impl->settings.address;
        return false;
    }
    tcp::endpoint endpoint(address, _impl->settings.port);
    auto& a = _impl->acceptor;
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + _impl->settings.address + ":" + std::to_string(_impl->settings.port) + ": " + ec.message();
        return false;
    }
    Log::Infof("quillo-server listening on {}:{}", _impl->settings.address, Port());
    _impl->Accept();
    _impl->Tick();
    return true;
}

uint16_t QuilloServer::Port() const {
    beast::error_code ec;
    auto ep = _impl->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

void QuilloServer::Run(bool handleSignals) {
    if (handleSignals) {
        _impl->signals.add(SIGINT);
        _impl->signals.add(SIGTERM);
        _impl->signals.async_wait([this](beast::error_code ec, int) {
            if (!ec) _impl->StopHere();
        });
    }
    _impl->io.run();
    Log::Info("quillo-server stopped");
}

void QuilloServer::Stop() {
    asio::post(_impl->io, [this] { _impl->StopHere(); });
}

ServerCounters QuilloServer::Counters() {
    std::promise<ServerCounters> promise;
    auto future = promise.get_future();
    asio::post(_impl->io, [this, &promise] {
        promise.set_value({_impl->realtime.Counters(), _impl->chat.Connections(), _impl->chat.Channels()});
    });
    return future.get();
}

}  // namespace ZQ::Server
