#include "server/ws_session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "server/server_log.h"
#include "server/shards_io.h"
#include "server/text_rules.h"
#include "server/ws_frames.h"

namespace ZQ::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::atomic<uint64_t> g_nextPeerId{1};
// Once the server has closed a connection, the goodbye and the closing handshake get this long
// before the socket is shut whatever the peer does: a peer that no longer reads must not hold it.
constexpr int CLOSE_GRACE_MS = 1000;
// What a queued frame costs besides its text (its slot and share of the buffer's bookkeeping).
constexpr std::size_t FRAME_OVERHEAD = 64;

// What one shard's connections read into: a read takes what the socket holds, its frames are
// handled at once, and only a frame cut by the end of the read stays with its connection. An idle
// connection holds no read buffer.
constexpr std::size_t READ_BYTES = 64 * 1024;
char* ShardReadBuffer() {
    thread_local std::unique_ptr<char[]> buffer(new char[READ_BYTES]);
    return buffer.get();
}
// Reads one connection makes in a row before the others on its shard get their turn.
constexpr int READS_PER_TURN = 4;

class WsSession;
// The connections a thread has held frames for since it began its current batch of work: flushed
// once that batch is done (a task posted behind it), so that frames for one connection that the
// batch produced leave together. Quiet, a batch is one event and nothing waits; under load the
// batches grow and the writes per frame fall.
thread_local std::vector<std::weak_ptr<WsSession>> t_corked;
void FlushCorked();

// One upgraded connection: frames are read by FrameReader from the socket straight, and every
// byte written (the handshake's answer, the service's frames, pongs, the close frame) goes
// through the connection's OutGate, one write at a time, in the order queued.
class WsSession : public Peer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(ShardSocket socket, ConnectionBudget::Ticket ticket, PeerHandler& handler, const ServerSettings& settings, Shards& shards,
              int shard, ByteMeter& meter)
        : _socket(std::move(socket)), _ticket(std::move(ticket)), _handler(handler), _shards(shards), _shard(shard),
          _gate(settings.maxSendQueueBytes, FRAME_OVERHEAD, meter), _frames(settings.maxMessageBytes),
          _maxQueued(settings.maxSendQueueBytes), _id(g_nextPeerId++) {
        _gate.SetSocket(_socket.native_handle());
        beast::error_code ec;
        auto ep = _socket.remote_endpoint(ec);
        _remote = ec ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
    }

    // Answers the upgrade whose key the caller checked, then serves the connection.
    void Accept(std::string_view key) {
        websocket::detail::sec_ws_accept_type accept;
        websocket::detail::make_sec_ws_accept(accept, key);
        std::string answer = "HTTP/1.1 101 Switching Protocols\r\nServer: quillo-server\r\nUpgrade: websocket\r\n"
                             "Connection: Upgrade\r\nSec-WebSocket-Accept: " + std::string(accept.data(), accept.size()) + "\r\n\r\n";
        Started(_gate.PushRaw(std::move(answer)));
        _open = true;
        HandleOpen(_handler, shared_from_this());
        WaitToRead();
    }

    // From any shard, never through this connection's mailbox: on a server thread the frame is held
    // until that thread's batch of work is done and then written by it; a write under way (on any
    // thread) takes it into its queue instead.
    void Send(SharedText text) override {
        if (!_open) return;
        int here = Shards::Current();
        OutGate::Result r = here >= 0 ? _gate.PushCorked(std::move(text)) : _gate.PushText(std::move(text));
        if (r == OutGate::Result::Corked) {
            if (t_corked.empty()) asio::post(IoOf(_shards, here), [] { FlushCorked(); });
            t_corked.push_back(weak_from_this());
            return;
        }
        Handle(r);
    }

    // What the gate answered, from any thread.
    void Handle(OutGate::Result r) {
        if (r == OutGate::Result::Blocked) return OnShard([](WsSession& s) { s.WriteAsync(); });
        if (r == OutGate::Result::Overflow) return OnShard([](WsSession& s) { s.Overflowed(); });
    }

    void FlushHeld() { Handle(_gate.Flush()); }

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
        if (r == OutGate::Result::Overflow) asio::post(_socket.get_executor(), [self = shared_from_this()] { self->Overflowed(); });
    }

    void Overflowed() {
        if (_closing) return;
        ServerLog::Warningf("Closing slow peer {}: more than {} bytes unsent", _remote, _maxQueued);
        CloseHere("slow-consumer");
    }

    // The socket was full: wait for room through the event loop, one write at a time.
    void WriteAsync() {
        _pending.clear();
        for (const iovec& v : _gate.Pending()) _pending.emplace_back(v.iov_base, v.iov_len);
        _socket.async_write_some(_pending, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->Started(self->_gate.Written(static_cast<bool>(ec), n));
        });
    }

    // Waits for the socket to be readable without a buffer of the connection's own; the wait is
    // always set again before the loop looks for events, so no arrival is missed.
    void WaitToRead() {
        if (_shut) return;
        _socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->PeerGone();
            self->ReadReady();
        });
    }

    void ReadReady() {
        char* buffer = ShardReadBuffer();
        for (int reads = 0; reads < READS_PER_TURN && !_shut; ++reads) {
            ssize_t n = ::recv(_socket.native_handle(), buffer, READ_BYTES, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WaitToRead();
            if (n <= 0) return PeerGone();
            // Once the connection is ending, whatever still comes is read and dropped.
            if (!_closing) Take(buffer, static_cast<std::size_t>(n));
            // A short read took all there was: the next arrival wakes the wait.
            if (static_cast<std::size_t>(n) < READ_BYTES) return WaitToRead();
        }
        if (!_shut) asio::post(_socket.get_executor(), [self = shared_from_this()] { self->ReadReady(); });
    }

    void Take(char* data, std::size_t size) {
        int fault = _frames.Feed(data, size, [this](FrameReader::Kind kind, std::string_view payload, int code) {
            if (_closing) return;
            auto self = shared_from_this();
            switch (kind) {
                case FrameReader::Kind::Text: return HandleMessage(_handler, self, payload);
                case FrameReader::Kind::Binary: return HandleBinary(_handler, self);
                case FrameReader::Kind::Ping:
                    // The ping counts against the rate (one over it gets no answer), the answer
                    // against the bound.
                    if (HandleControl(_handler, self) && !_closing) Started(_gate.PushRaw(FrameReader::Pong(payload), true));
                    return;
                case FrameReader::Kind::Pong: return;
                case FrameReader::Kind::Close: return PeerClosed(code);
            }
        });
        if (fault) Refuse(fault);
    }

    // A frame the server will not read (too big, not UTF-8, not WebSocket): the close frame with
    // that code, no goodbye; the service hears of the end now, whatever the peer does next.
    void Refuse(int code) {
        if (_closing) return;
        if (code == FrameReader::TOO_BIG) {
            ServerLog::Warningf("Oversized message from {}", _remote);
            _closeReason = "message-too-big";
        }
        if (code == FrameReader::BAD_PAYLOAD) _closeReason = "bad-utf8";
        Ending(FrameReader::CloseFrame(code, ""));
    }

    // The peer closed: its close is answered, and the connection ends as the peer's doing.
    void PeerClosed(int code) {
        if (_closing) return;
        int echo = code == 1005 || code == 1006 || code == 1015 ? 1000 : code;
        Ending(FrameReader::CloseFrame(echo, ""));
    }

    // The service hears of the end at once (on a later turn of the loop, never inside its own
    // call): a closed peer leaves its room now, not when the socket is finally shut.
    void CloseHere(std::string_view reason) {
        if (_closing) return;
        _closeReason = Utf8Prefix(reason, 100);
        nlohmann::json bye = {{"op", "bye"}, {"reason", _closeReason}};
        Started(_gate.PushFinal(MakeText(bye.dump())));
        // The close frame joins the gate behind the goodbye and whatever was queued before it.
        Ending(FrameReader::CloseFrame(1000, _closeReason));
    }

    // Once everything queued has left, the sending side is shut; the socket closes when the peer
    // shuts too, or after the grace whatever it does.
    void Ending(std::string closeFrame) {
        _closing = true;
        Started(_gate.PushRaw(std::move(closeFrame), false, true));
        _graceTimer = std::make_unique<asio::steady_timer>(_socket.get_executor(), std::chrono::milliseconds(CLOSE_GRACE_MS));
        _graceTimer->async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->ShutSocket();
        });
        asio::post(_socket.get_executor(), [self = shared_from_this()] { self->Ended(); });
        ShutSendingWhenDrained();
    }

    void ShutSendingWhenDrained() {
        if (_shut) return;
        if (!_gate.Idle()) {
            _drainTimer = std::make_unique<asio::steady_timer>(_socket.get_executor(), std::chrono::milliseconds(2));
            _drainTimer->async_wait([self = shared_from_this()](beast::error_code ec) {
                if (!ec) self->ShutSendingWhenDrained();
            });
            return;
        }
        beast::error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
    }

    // The peer shut its side or the connection broke.
    void PeerGone() {
        ShutSocket();
        Ended();
    }

    void Ended() {
        if (_ended) return;
        _ended = true;
        HandleClosed(_handler, shared_from_this());
    }

    // Stops every write (waiting out one another thread is making), then closes the socket.
    void ShutSocket() {
        if (_shut) return;
        _shut = true;
        _gate.Shut();
        beast::error_code ignored;
        _socket.close(ignored);
        if (_graceTimer) _graceTimer->cancel();
        if (_drainTimer) _drainTimer->cancel();
    }

    ShardSocket _socket;
    ConnectionBudget::Ticket _ticket;
    PeerHandler& _handler;
    Shards& _shards;
    int _shard;
    OutGate _gate;
    FrameReader _frames;
    std::size_t _maxQueued;
    uint64_t _id;
    std::string _remote;
    std::vector<asio::const_buffer> _pending;
    std::unique_ptr<asio::steady_timer> _graceTimer, _drainTimer;
    std::string _closeReason;
    std::atomic<bool> _open{false};
    bool _closing = false, _ended = false, _shut = false;
};

void FlushCorked() {
    std::vector<std::weak_ptr<WsSession>> due;
    due.swap(t_corked);
    for (auto& weak : due)
        if (auto session = weak.lock()) session->FlushHeld();
}

}  // namespace

void ServeWebSocket(ShardSocket socket, ConnectionBudget::Ticket ticket, std::string_view key, PeerHandler& handler,
                    const ServerSettings& settings, Shards& shards, int shard, ByteMeter& meter) {
    auto session = std::make_shared<WsSession>(std::move(socket), std::move(ticket), handler, settings, shards, shard, meter);
    session->Accept(key);
}

}  // namespace ZQ::Server
