// Boost.Beast plumbing: the acceptor (on shard 0, handing each new socket to the next shard in
// turn, within the descriptor budget), and one HTTP session per plain connection, living on its
// shard, which hands an upgraded connection to its WebSocket session (ws_session.h).
#include "server/quillo_server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <future>

#include "server/server_log.h"
#include "server/accounts/accounts_service.h"
#include "server/chat_service.h"
#include "server/cluster/cluster_membership.h"
#include "server/cluster/cluster_node.h"
#include "server/connection_budget.h"
#include "server/http_endpoints.h"
#include "server/http_request_reader.h"
#include "server/operator_console.h"
#include "server/shards_io.h"
#include "server/text_rules.h"
#include "server/web_root.h"
#include "server/ws_session.h"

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
using HttpStream = beast::basic_stream<tcp, ShardExecutor>;

constexpr int SHUTDOWN_GRACE_MS = 200;
// A reply (the page's files are a few megabytes) must be written within this long.
constexpr int REPLY_WRITE_SECONDS = 120;
// An accept that fails (no descriptors left) is retried after this pause rather than at once.
constexpr int ACCEPT_RETRY_MS = 50;
// A console token shorter than this is warned about at start (the token itself is never logged).
constexpr std::size_t MIN_CONSOLE_TOKEN = 16;
// Descriptors the server keeps for itself beyond those open at start (the log and analytics files,
// a Redis reconnect, the spare one that lets it accept and close when none are left).
constexpr std::size_t OWN_DESCRIPTORS = 16;
// A connection served from the reserve gets this long to send its one request.
constexpr int RESERVE_READ_SECONDS = 2;
// A refused request's connection reads and drops what its client still sends for this long after
// the answer, so the answer is not lost to a reset.
constexpr int CLOSE_GRACE_MS = 1000;

// Bytes accepted for sending and not yet written by one shard's sessions, and the most there ever
// was. Frames written at once never touch it; anyone may read it.
struct alignas(64) QueueMeter : ByteMeter {};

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
    HttpSession(ShardSocket socket, ConnectionBudget::Ticket ticket, bool reserve, Services& services, int shard)
        : _stream(std::move(socket)), _ticket(std::move(ticket)), _reserve(reserve),
          _reader(services.settings.maxAnalyticsBodyBytes), _services(services), _shard(shard) {}

    void Start() { Read(); }

private:
    void Read() {
        _stream.expires_after(std::chrono::seconds(_reserve ? RESERVE_READ_SECONDS : 15));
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
            // The reserve is for short requests: a WebSocket would keep its descriptor.
            if (_reserve) return Reply(503, R"({"error":"server full"})", false);
            std::string target(request.target());
            PeerHandler* handler = target == "/realtime" ? &_services.realtime : target == "/chat" ? &_services.chat : nullptr;
            if (!handler) return Reply(404, R"({"error":"no such WebSocket path"})", false);
            auto key = request[http::field::sec_websocket_key];
            if (request.method() != http::verb::get || request.version() != 11 || key.size() != 24)
                return Reply(400, R"({"error":"not a WebSocket handshake"})", false);
            if (request[http::field::sec_websocket_version] != "13") {
                HttpReply r{426, "application/json", R"({"error":"WebSocket version 13 only"})", {{"Sec-WebSocket-Version", "13"}}};
                return Reply(std::move(r), false);
            }
            return ServeWebSocket(_stream.release_socket(), std::move(_ticket), key, *handler, _services.settings, _services.shards,
                                  _shard, _services.meters[static_cast<std::size_t>(_shard)]);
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
        Reply(std::move(r), request.keep_alive() && !_reserve);
    }

    // The console may answer later, from another shard: the reply comes back to this one.
    void Console(const http::request<http::string_body>& request) {
        bool keepAlive = request.keep_alive() && !_reserve;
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
    ConnectionBudget::Ticket _ticket;
    bool _reserve;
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
        if (spare >= 0) ::close(spare);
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
            beast::error_code ignored;
            auto peer = socket->remote_endpoint(ignored);
            std::string address = ignored ? "?" : peer.address().to_string();
            auto ticket = std::make_shared<ConnectionBudget::Ticket>();
            auto admission = budget->Admit(address, *ticket);
            if (admission == ConnectionBudget::Admission::Refused) {
                Refused(address);
                socket->close(ignored);
                return Accept();
            }
            // Frames are small and latency matters more than packing them.
            socket->set_option(tcp::no_delay(true), ignored);
            bool reserve = admission == ConnectionBudget::Admission::Reserve;
            asio::post(IoOf(shards, shard), [this, shard, socket, ticket, reserve] {
                std::make_shared<HttpSession>(std::move(*socket), std::move(*ticket), reserve, services, shard)->Start();
            });
            Accept();
        });
    }

    void Refused(const std::string& address) {
        auto now = Clock::now();
        if (now - lastRefusalWarning < std::chrono::seconds(1)) return;
        lastRefusalWarning = now;
        int fromIt = budget->FromAddress(address);
        if (settings.maxConnectionsPerAddress > 0 && fromIt >= settings.maxConnectionsPerAddress)
            ServerLog::Warningf("Refusing connections from {}: {} open from that address", address, fromIt);
        else
            ServerLog::Warningf("Refusing connections: {} sockets open, the descriptors left are the server's own", budget->Sockets());
    }

    // Out of descriptors: the spare one makes room to accept the waiting connection and close it,
    // so that it hears no at once instead of waiting in the backlog. Another failure is retried
    // shortly instead of spinning.
    void RetryAccept(const beast::error_code& ec) {
        auto now = Clock::now();
        if (now - lastAcceptWarning > std::chrono::seconds(1)) {
            lastAcceptWarning = now;
            ServerLog::Warningf("Accepting a connection failed: {}", ec.message());
        }
        if ((ec == asio::error::no_descriptors || ec.value() == ENFILE) && ShedOne()) return Accept();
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

    bool ShedOne() {
        if (spare < 0) return false;
        ::close(spare);
        pollfd waiting{acceptor.native_handle(), POLLIN, 0};
        bool shed = false;
        if (::poll(&waiting, 1, 0) == 1) {
            int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) ::close(fd);
            shed = fd >= 0;
        }
        spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        return shed;
    }

    // The descriptors left once the server's own are open go to the clients' sockets, the last
    // `reservedDescriptors` of them to short HTTP requests only.
    void ShareDescriptors() {
        rlimit limit{};
        std::size_t allowed = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
        allowed = std::min<std::size_t>(allowed, 1 << 22);
        spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        std::size_t own = OpenDescriptors() + OWN_DESCRIPTORS;
        std::size_t clients = allowed > own ? allowed - own : 0;
        std::size_t reserve = std::min(clients / 2, static_cast<std::size_t>(std::max(0, settings.reservedDescriptors)));
        budget = std::make_unique<ConnectionBudget>(settings.maxConnectionsPerAddress, static_cast<int>(clients - reserve),
                                                    static_cast<int>(reserve));
        ServerLog::Infof("quillo-server takes {} client sockets at once and {} more for HTTP requests only ({} descriptors, {} kept for itself)",
                         clients - reserve, reserve, allowed, own);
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
    std::unique_ptr<ConnectionBudget> budget;
    int spare = -1;
    Clock::time_point lastAcceptWarning{}, lastRefusalWarning{}, lastStatistics{};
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
    // Every loop has its timers (and so its own descriptors) before the rest are shared out.
    _impl->StartTimers();
    _impl->ShareDescriptors();
    ServerLog::Infof("quillo-server listening on {}:{} with {} threads", _impl->settings.address, Port(), _impl->shards.Count());
    ServerLog::Infof("Analytics lines go to {}", _impl->endpoints.AnalyticsPath());
    _impl->Accept();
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
