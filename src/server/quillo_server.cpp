// Boost.Beast plumbing: the acceptor (on shard 0, handing each new socket to the next shard in
// turn), one HTTP session per plain connection and one WebSocket session per upgraded connection,
// each living on its shard with a write queue that keeps one write in flight.
#include "server/quillo_server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <future>

#include "server/server_log.h"
#include "server/accounts/accounts_service.h"
#include "server/chat_service.h"
#include "server/cluster/cluster_membership.h"
#include "server/cluster/cluster_node.h"
#include "server/gated_stream.h"
#include "server/http_endpoints.h"
#include "server/http_request_reader.h"
#include "server/operator_console.h"
#include "server/shards_io.h"
#include "server/text_rules.h"
#include "server/web_root.h"

namespace ZQ::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Sockets and streams bound to their shard's own event loop: no type-erased executor on the
// path of every write.
using ShardExecutor = asio::io_context::executor_type;
using ShardSocket = asio::basic_stream_socket<tcp, ShardExecutor>;
using HttpStream = beast::basic_stream<tcp, ShardExecutor>;

std::atomic<uint64_t> g_nextPeerId{1};
constexpr int SHUTDOWN_GRACE_MS = 200;
// Once the server has closed a connection, the goodbye and the closing handshake get this long
// before the socket is shut whatever the peer does: a peer that no longer reads must not hold it.
constexpr int CLOSE_GRACE_MS = 1000;
// What a queued frame costs besides its text (its slot and share of the buffer's bookkeeping).
constexpr std::size_t FRAME_OVERHEAD = 64;
// A reply (the page's files are a few megabytes) must be written within this long.
constexpr int REPLY_WRITE_SECONDS = 120;
// An accept that fails (no descriptors left) is retried after this pause rather than at once.
constexpr int ACCEPT_RETRY_MS = 50;
// A console token shorter than this is warned about at start (the token itself is never logged).
constexpr std::size_t MIN_CONSOLE_TOKEN = 16;

// Bytes accepted for sending and not yet written by one shard's sessions, and the most there ever
// was. Frames written at once never touch it; anyone may read it.
struct alignas(64) QueueMeter : ByteMeter {};

using Gated::GatedStream;

class WsSession : public Peer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(ShardSocket socket, PeerHandler& handler, const ServerSettings& settings, Shards& shards, int shard, QueueMeter& meter)
        : _ws(std::move(socket)), _handler(handler), _shards(shards), _shard(shard),
          _gate(settings.maxSendQueueBytes, FRAME_OVERHEAD, meter), _maxQueued(settings.maxSendQueueBytes), _id(g_nextPeerId++) {
        // The WebSocket layer's own frames are only ever written on this shard, inside its calls.
        _ws.next_layer().Attach(&_gate, [this](std::string bytes) { Started(_gate.PushRaw(std::move(bytes))); });
        beast::error_code ec;
        auto ep = _ws.next_layer().Socket().remote_endpoint(ec);
        _remote = ec ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
        _ws.read_message_max(settings.maxMessageBytes);
        _ws.auto_fragment(false);
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(10);
        t.idle_timeout = websocket::stream_base::none();  // the services run their own keep-alive
        t.keep_alive_pings = false;
        _ws.set_option(t);
    }

    void Accept(http::request<http::string_body> request) {
        _ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->_open = true;
            HandleOpen(self->_handler, self);
            self->Read();
        });
    }

    // From any shard: the frame is written by the calling thread when the connection has no write
    // under way (no trip through this shard's mailbox), else it joins the queue of the write that is.
    void Send(SharedText text) override {
        if (!_open) return;
        switch (_gate.PushText(std::move(text))) {
            case OutGate::Result::Done:
            case OutGate::Result::Dropped: return;
            case OutGate::Result::Blocked: return OnShard([](WsSession& s) { s.WriteAsync(); });
            case OutGate::Result::Overflow:
                ServerLog::Warningf("Closing slow peer {}: more than {} bytes unsent", _remote, _maxQueued);
                return OnShard([](WsSession& s) { s.CloseHere("slow-consumer"); });
        }
    }

    void Close(std::string_view reason) override {
        if (Shards::Current() == _shard) return CloseHere(reason);
        _shards.Post(_shard, [self = shared_from_this(), why = std::string(reason)] { self->CloseHere(why); });
    }

    uint64_t Id() const override { return _id; }
    std::string RemoteAddress() const override { return _remote; }
    int Shard() const override { return _shard; }
    std::string CloseReason() const override { return _closeReason; }

private:
    template <typename F>
    void OnShard(F f) {
        if (Shards::Current() == _shard) return f(*this);
        _shards.Post(_shard, [self = shared_from_this(), f] { f(*self); });
    }

    // On this shard: what the gate answered to a frame handed to it here.
    void Started(OutGate::Result r) {
        if (r == OutGate::Result::Blocked) WriteAsync();
    }

    // The socket was full: wait for room through the event loop, one write at a time.
    void WriteAsync() {
        _pending.clear();
        for (const iovec& v : _gate.Pending()) _pending.emplace_back(v.iov_base, v.iov_len);
        _ws.next_layer().Socket().async_write_some(_pending, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->Started(self->_gate.Written(static_cast<bool>(ec), n));
        });
    }

    // The service hears of the end at once (on a later turn of the loop, never inside its own
    // call): a closed peer leaves its room now, not when the socket is finally shut.
    void CloseHere(std::string_view reason) {
        if (_closing) return;
        _closing = true;
        _closeReason = Utf8Prefix(reason, 100);
        nlohmann::json bye = {{"op", "bye"}, {"reason", _closeReason}};
        Started(_gate.PushFinal(MakeText(bye.dump())));
        _graceTimer = std::make_unique<asio::steady_timer>(_ws.get_executor(), std::chrono::milliseconds(CLOSE_GRACE_MS));
        _graceTimer->async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->ShutSocket();
        });
        asio::post(_ws.get_executor(), [self = shared_from_this()] { self->Ended({}); });
        // The close frame joins the gate behind the goodbye and whatever was queued before it.
        CloseHandshake();
    }

    void Read() {
        _ws.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Ended(ec);
            std::string_view text(static_cast<const char*>(self->_buffer.cdata().data()), self->_buffer.size());
            if (self->_closing) {
            } else if (self->_ws.got_binary()) {
                HandleBinary(self->_handler, self);
            } else {
                HandleMessage(self->_handler, self, text);
            }
            self->_buffer.consume(self->_buffer.size());
            self->Read();
        });
    }

    void Ended(beast::error_code ec) {
        // Beast answers an oversized frame itself with the close code 1009 (too big).
        if (ec == websocket::error::message_too_big) ServerLog::Warningf("Oversized message from {}", _remote);
        if (_closeReason.empty() && ec == websocket::error::message_too_big) _closeReason = "message-too-big";
        if (_closeReason.empty() && ec == websocket::error::bad_frame_payload) _closeReason = "bad-utf8";
        if (_ended) return;
        _ended = true;
        HandleClosed(_handler, shared_from_this());
    }

    void CloseHandshake() {
        if (_closeStarted) return;
        _closeStarted = true;
        _ws.async_close(websocket::close_reason(websocket::close_code::normal, _closeReason),
                        [self = shared_from_this()](beast::error_code) { self->ShutSocket(); });
    }

    void ShutSocket() {
        _ws.next_layer().Close();
        if (_graceTimer) _graceTimer->cancel();
    }

    websocket::stream<GatedStream> _ws;
    PeerHandler& _handler;
    Shards& _shards;
    int _shard;
    OutGate _gate;
    std::size_t _maxQueued;
    uint64_t _id;
    std::string _remote;
    beast::flat_buffer _buffer;
    std::vector<asio::const_buffer> _pending;
    std::unique_ptr<asio::steady_timer> _graceTimer;
    std::string _closeReason;
    std::atomic<bool> _open{false};
    bool _closing = false, _closeStarted = false, _ended = false;
};

// What an HTTP session needs of the server.
struct Services {
    const ServerSettings& settings;
    HttpEndpoints& endpoints;
    OperatorConsole& console;
    const WebRoot* web;  // none without --web-root
    PeerHandler& realtime;
    PeerHandler& chat;
    Shards& shards;
    std::vector<QueueMeter>& meters;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(ShardSocket socket, Services& services, int shard)
        : _stream(std::move(socket)), _reader(services.settings.maxAnalyticsBodyBytes), _services(services), _shard(shard) {}

    void Start() { Read(); }

private:
    void Read() {
        _stream.expires_after(std::chrono::seconds(15));
        http::async_read(_stream, _buffer, _reader.Next(), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            std::string_view received(static_cast<const char*>(self->_buffer.cdata().data()), self->_buffer.size());
            if (auto refusal = HttpRequestReader::Refusal(ec, received)) return self->Refuse(std::move(*refusal));
            if (ec) return self->Shutdown();
            self->Route();
        });
    }

    // A request that cannot be taken is answered before the connection closes; what the client
    // still sends is read and dropped for a moment, so the answer is not lost to a reset.
    void Refuse(HttpReply reply) {
        _lingering = true;
        Reply(std::move(reply), false);
    }

    void Route() {
        auto request = _reader.Current().release();
        if (auto refusal = HttpRequestReader::Refusal(request)) return Refuse(std::move(*refusal));
        if (websocket::is_upgrade(request)) {
            std::string target(request.target());
            PeerHandler* handler = target == "/realtime" ? &_services.realtime : target == "/chat" ? &_services.chat : nullptr;
            if (!handler) return Reply(404, R"({"error":"no such WebSocket path"})", false);
            auto session = std::make_shared<WsSession>(_stream.release_socket(), *handler, _services.settings, _services.shards,
                                                       _shard, _services.meters[static_cast<std::size_t>(_shard)]);
            session->Accept(std::move(request));
            return;
        }
        const std::string_view path = std::string_view(request.target()).substr(0, request.target().find('?'));
        if (OperatorConsole::Owns(path)) return Console(request);
        HttpReply r;
        try {
            if (_services.web && WebRoot::Owns(path))
                r = _services.web->Handle(request.method_string(), request.target(), request[http::field::accept_encoding],
                                          request[http::field::if_none_match]);
            else
                r = _services.endpoints.Handle(std::string(request.method_string()), std::string(request.target()), request.body(), Address());
        } catch (const std::exception& e) {
            ServerLog::Errorf("HTTP {} {} failed: {}", std::string(request.method_string()), std::string(request.target()), e.what());
            r = {500, "application/json", R"({"error":"internal"})", {}};
        }
        Reply(std::move(r), request.keep_alive());
    }

    // The console may answer later, from another shard: the reply comes back to this one.
    void Console(const http::request<http::string_body>& request) {
        bool keepAlive = request.keep_alive();
        auto answer = [self = shared_from_this(), keepAlive](HttpReply r) {
            asio::post(self->_stream.get_executor(), [self, keepAlive, r = std::move(r)]() mutable {
                self->Reply(std::move(r), keepAlive);
            });
        };
        try {
            _services.console.Handle(std::string(request.method_string()), std::string(request.target()),
                                     request[http::field::authorization], Address(), answer);
        } catch (const std::exception& e) {
            ServerLog::Errorf("HTTP {} console request failed: {}", std::string(request.method_string()), e.what());
            answer({500, "application/json", R"({"error":"internal"})", {}});
        }
    }

    std::string Address() {
        beast::error_code ec;
        auto ep = _stream.socket().remote_endpoint(ec);
        return ec ? std::string("?") : ep.address().to_string();
    }

    void Reply(int status, std::string body, bool keepAlive) { Reply(HttpReply{status, "application/json", std::move(body), {}}, keepAlive); }
    void Reply(HttpReply reply, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(reply.status), 11);
        res->set(http::field::server, "quillo-server");
        res->set(http::field::content_type, reply.contentType);
        for (auto& [name, value] : reply.headers) res->set(name, value);
        res->keep_alive(keepAlive);
        res->body() = std::move(reply.body);
        res->prepare_payload();
        _stream.expires_after(std::chrono::seconds(REPLY_WRITE_SECONDS));
        http::async_write(_stream, *res, [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
            if (ec || !keepAlive) return self->Shutdown();
            self->Read();
        });
    }

    void Shutdown() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (_lingering) Drain();
    }

    void Drain() {
        _stream.expires_after(std::chrono::milliseconds(CLOSE_GRACE_MS));
        _buffer.clear();
        _stream.async_read_some(_buffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->Drain();
        });
    }

    HttpStream _stream;
    beast::flat_buffer _buffer;
    HttpRequestReader _reader;
    bool _lingering = false;
    Services& _services;
    int _shard;
};

}  // namespace

struct QuilloServer::Impl {
    explicit Impl(ServerSettings s)
        : settings(std::move(s)), meters(static_cast<std::size_t>(settings.Threads())), shards(settings.Threads()),
          cluster(settings.redis.empty() ? nullptr : std::make_unique<ClusterNode>(settings)), realtime(settings, shards),
          membership(cluster ? std::make_unique<ClusterMembership>(realtime.Membership(), *cluster) : nullptr),
          chat(settings, [this](const std::string& u, const std::string& t) { return CheckChatToken(u, t); },
               membership ? static_cast<const RoomMembership*>(membership.get()) : &realtime.Membership()),
          accounts(settings, shards), endpoints(settings), console(settings, realtime, chat, [this] { return QueuedBytes(); }),
          web(settings.webRoot.empty() ? nullptr : std::make_unique<WebRoot>(settings.webRoot)),
          services{settings, endpoints, console, web.get(), realtime, chat, shards, meters}, acceptor(IoOf(shards, 0)),
          acceptRetry(IoOf(shards, 0)), signals(IoOf(shards, 0)) {
        realtime.SetMembershipListener(&chat);
        realtime.SetAccounts(&accounts);
        accounts.SetUsers(&realtime.Users());
        console.accountsView = [this] { return accounts.Figures(); };
    }
    // The loops have stopped (or never ran). What is still queued on them (a room's task, a
    // session's handler) goes first, while the services it refers to and every loop its sockets
    // belong to still exist; then the services, and the loops last.
    ~Impl() {
        accounts.Stop();
        if (cluster) cluster->Stop();
        beast::error_code ec;
        acceptor.close(ec);
        shards.Stop();
        shards.Discard();
    }

    // In a cluster a token proves its user on every node, wherever its realtime connection is.
    bool CheckChatToken(const std::string& userId, const std::string& token) const {
        return cluster ? cluster->Seal().Verify(userId, token) : realtime.CheckToken(userId, token);
    }

    NodeLoad OwnLoad() {
        RealtimeCounters c = realtime.Counters();
        return NodeLoad{realtime.Users().Online(), c.rooms, c.rooms >= settings.maxRooms || c.connections >= settings.maxConnections};
    }

    bool JoinCluster(std::string& error) {
        if (!cluster) return true;
        if (!cluster->Configure(error)) return false;
        realtime.Users().SetTokenSeal(&cluster->Seal());
        realtime.SetCluster(cluster.get());
        chat.SetRelay(cluster.get());
        cluster->Attach(realtime.Directory(), chat, [this] { return OwnLoad(); });
        realtime.Directory().SetObserver(cluster.get());
        console.clusterView = [this] {
            ClusterView view{cluster->Reachable(), {}};
            const NodeLoad own = OwnLoad();
            view.nodes.push_back({settings.nodeId, settings.publicUrl, own.online, own.rooms, own.full, true});
            for (auto& n : cluster->OtherNodes()) view.nodes.push_back(std::move(n));
            return view;
        };
        cluster->Start();
        return true;
    }

    void Accept() {
        int shard = nextShard++ % shards.Count();
        auto socket = std::make_shared<ShardSocket>(IoOf(shards, shard).get_executor());
        acceptor.async_accept(*socket, [this, shard, socket](beast::error_code ec) {
            if (!acceptor.is_open()) return;
            if (ec) return RetryAccept(ec);
            // Frames are small and latency matters more than packing them.
            beast::error_code ignored;
            socket->set_option(tcp::no_delay(true), ignored);
            asio::post(IoOf(shards, shard), [this, shard, socket] {
                std::make_shared<HttpSession>(std::move(*socket), services, shard)->Start();
            });
            Accept();
        });
    }

    // Out of descriptors (or another passing failure): try again shortly instead of spinning.
    void RetryAccept(const beast::error_code& ec) {
        auto now = Clock::now();
        if (now - lastAcceptWarning > std::chrono::seconds(1)) {
            lastAcceptWarning = now;
            ServerLog::Warningf("Accepting a connection failed: {}", ec.message());
        }
        acceptRetry.expires_after(std::chrono::milliseconds(ACCEPT_RETRY_MS));
        acceptRetry.async_wait([this](beast::error_code waitError) {
            if (!waitError && acceptor.is_open()) Accept();
        });
    }

    void StartTimers() {
        auto tick = std::chrono::milliseconds(settings.tickIntervalMs);
        for (int s = 0; s < shards.Count(); ++s) shards.Every(s, tick, [this, s](Clock::time_point now) { realtime.Tick(s, now); });
        shards.Every(0, tick, [this](Clock::time_point now) { chat.Tick(now); });
        shards.Every(0, std::chrono::milliseconds(settings.lobbyUpdateIntervalMs), [this](Clock::time_point now) {
            bool periodic = now - lastStatistics >= std::chrono::milliseconds(settings.statisticsIntervalMs);
            if (periodic) lastStatistics = now;
            realtime.FlushLobbies(periodic);
        });
        if (!settings.consoleToken.empty()) {
            if (settings.consoleToken.size() < MIN_CONSOLE_TOKEN) ServerLog::Warning("The console token is short: anyone who guesses it sees the console");
            shards.Every(0, std::chrono::seconds(1), [this](Clock::time_point now) { console.Sample(now); });
        }
    }

    int64_t QueuedBytes() const {
        int64_t queued = 0;
        for (const auto& m : meters) queued += m.queued.load(std::memory_order_relaxed);
        return queued;
    }

    // On shard 0: stops accepting, says goodbye to every peer, and gives the goodbyes a moment to leave.
    void StopHere() {
        if (stopping) return;
        stopping = true;
        ServerLog::Info("quillo-server stopping");
        beast::error_code ec;
        acceptor.close(ec);
        acceptRetry.cancel();
        signals.cancel();
        realtime.CloseAll("shutdown");
        chat.CloseAll("shutdown");
        shards.After(0, std::chrono::milliseconds(SHUTDOWN_GRACE_MS), [this] { shards.Stop(); });
    }

    // The event loops are destroyed after everything below them, which holds sessions whose
    // sockets belong to the loops; what a session refers to (the settings, its shard's meter)
    // comes before them and outlives them.
    ServerSettings settings;
    std::vector<QueueMeter> meters;
    Shards shards;
    std::unique_ptr<ClusterNode> cluster;  // none on a single server
    // Before the rooms, whose hosts it made and whose tables share its context.
    std::unique_ptr<RoomHostFactory> hostFactory;
    RealtimeService realtime;
    std::unique_ptr<ClusterMembership> membership;
    ChatService chat;
    Accounts::AccountsService accounts;
    HttpEndpoints endpoints;
    OperatorConsole console;
    std::unique_ptr<WebRoot> web;
    Services services;
    tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    asio::signal_set signals;
    int nextShard = 0;
    Clock::time_point lastAcceptWarning{}, lastStatistics{};
    std::atomic<bool> stopping{false};
};

QuilloServer::QuilloServer(ServerSettings settings) : _impl(std::make_unique<Impl>(std::move(settings))) {}
QuilloServer::~QuilloServer() = default;

void QuilloServer::SetHostFactory(const HostFactoryMaker& make) {
    _impl->hostFactory = make(_impl->shards, _impl->realtime);
    _impl->realtime.SetHostFactory(_impl->hostFactory.get());
}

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
    if (!_impl->accounts.Start(error)) return false;
    if (_impl->web) {
        if (error = _impl->web->Check(); !error.empty()) return false;
        ServerLog::Infof("Serving the game's page from {} at /play/", _impl->settings.webRoot);
    }
    if (!_impl->JoinCluster(error)) return false;
    ServerLog::Infof("quillo-server listening on {}:{} with {} threads", _impl->settings.address, Port(), _impl->shards.Count());
    ServerLog::Infof("Analytics lines go to {}", _impl->endpoints.AnalyticsPath());
    _impl->Accept();
    _impl->StartTimers();
    return true;
}

uint16_t QuilloServer::Port() const {
    beast::error_code ec;
    auto ep = _impl->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

int QuilloServer::Threads() const { return _impl->shards.Count(); }

void QuilloServer::Run(bool handleSignals) {
    if (handleSignals) {
        _impl->signals.add(SIGINT);
        _impl->signals.add(SIGTERM);
        _impl->signals.async_wait([this](beast::error_code ec, int) {
            if (!ec) _impl->StopHere();
        });
    }
    _impl->shards.RunAll();
    _impl->accounts.Stop();
    if (_impl->cluster) _impl->cluster->Stop();
    ServerLog::Info("quillo-server stopped");
}

void QuilloServer::Stop() {
    _impl->shards.Post(0, [this] { _impl->StopHere(); });
}

Accounts::AccountsService& QuilloServer::Accounts() { return _impl->accounts; }

ServerCounters QuilloServer::Counters() {
    ServerCounters c{_impl->realtime.Counters(), _impl->chat.Connections(), _impl->chat.Channels()};
    for (const auto& m : _impl->meters) {
        c.queuedBytes += m.queued.load(std::memory_order_relaxed);
        c.peakQueuedBytes += m.peak.load(std::memory_order_relaxed);
    }
    return c;
}

}  // namespace ZQ::Server
