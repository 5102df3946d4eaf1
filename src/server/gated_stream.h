// The layer under a server WebSocket connection: reads go straight to the socket, and everything
// written (the WebSocket layer's handshake answer and control frames) joins the connection's
// OutGate, behind the text frames queued before it, so one byte stream with one write at a time
// leaves the socket whoever produced it. Closing the socket always goes through the gate first.
// Only the network layer includes this (it brings Beast).
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "server/out_gate.h"

namespace ZQ::Server::Gated {

using ShardExecutor = boost::asio::io_context::executor_type;
using ShardSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, ShardExecutor>;

class GatedStream {
public:
    using executor_type = ShardExecutor;
    // Hands framed bytes to the connection's gate (and starts a write when the gate asks for one);
    // `bounded` marks an answer to the peer (a pong), which counts against the connection's bound.
    using Sink = std::function<void(std::string bytes, bool bounded)>;
    // The WebSocket layer gives up on the connection: it has sent its close frame (with this code)
    // and now waits for the peer to go. Called once, on the connection's shard.
    using Ending = std::function<void(int closeCode)>;

    explicit GatedStream(ShardSocket socket) : _socket(std::move(socket)) {}

    void Attach(OutGate* gate, Sink sink, Ending ending) {
        _gate = gate;
        _sink = std::move(sink);
        _ending = std::move(ending);
        _gate->SetSocket(_socket.native_handle());
    }
    // The closing handshake's last step begins (whoever started it).
    void TeardownStarted() {
        if (auto ending = std::move(_ending)) ending(_closeCode);
    }
    executor_type get_executor() noexcept { return _socket.get_executor(); }
    ShardSocket& Socket() { return _socket; }
    OutGate& Gate() { return *_gate; }

    // Stops every write, then closes the socket.
    void Close() {
        if (_gate) _gate->Shut();
        boost::beast::error_code ignored;
        _socket.close(ignored);
    }

    template <typename MutableBuffers, typename Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return _socket.async_read_some(buffers, std::forward<Handler>(handler));
    }

    // The WebSocket layer's writes are small (a handshake answer, a pong, a close frame): copied
    // into the gate in order and reported written at once; the gate sends them when their turn comes.
    template <typename ConstBuffers, typename Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        return boost::asio::async_initiate<Handler, void(boost::beast::error_code, std::size_t)>(
            [this](auto h, const ConstBuffers& b) {
                std::string bytes(boost::asio::buffer_size(b), '\0');
                boost::asio::buffer_copy(boost::asio::buffer(bytes), b);
                std::size_t n = bytes.size();
                // The server's frames are unmasked: the opcode, then the length, then the payload.
                auto byte = [&](std::size_t i) { return i < n ? static_cast<unsigned char>(bytes[i]) : 0u; };
                bool pong = byte(0) == 0x8A;
                if (byte(0) == 0x88 && byte(1) >= 2) _closeCode = static_cast<int>(byte(2) << 8 | byte(3));
                if (_sink) _sink(std::move(bytes), pong);
                auto ex = boost::asio::get_associated_executor(h, get_executor());
                boost::asio::post(ex, boost::beast::bind_front_handler(std::move(h), boost::beast::error_code{}, n));
            },
            handler, buffers);
    }

private:
    ShardSocket _socket;
    OutGate* _gate = nullptr;
    Sink _sink;
    Ending _ending;
    int _closeCode = 0;  // of the close frame sent, once one was
};

// The end of a closing handshake: once everything queued has left, shut the sending side, read
// until the peer shuts too, then close. The caller's own grace timer bounds how long this may take.
template <typename Handler>
class TeardownOp {
public:
    TeardownOp(GatedStream& stream, Handler handler)
        : _stream(stream), _handler(std::move(handler)), _timer(std::make_shared<boost::asio::steady_timer>(stream.get_executor())),
          _scratch(std::make_shared<std::array<char, 512>>()) {}

    void WaitDrained() {
        if (!_stream.Socket().is_open()) return Finish(boost::asio::error::operation_aborted);
        if (!_stream.Gate().Idle()) {
            _timer->expires_after(std::chrono::milliseconds(2));
            auto timer = _timer;
            timer->async_wait([op = std::move(*this)](boost::beast::error_code) mutable { op.WaitDrained(); });
            return;
        }
        boost::beast::error_code ignored;
        _stream.Socket().shutdown(boost::asio::socket_base::shutdown_send, ignored);
        ReadToEnd();
    }

private:
    void ReadToEnd() {
        auto scratch = _scratch;
        _stream.Socket().async_read_some(boost::asio::buffer(*scratch), [op = std::move(*this)](boost::beast::error_code ec, std::size_t) mutable {
            if (!ec) return op.ReadToEnd();
            op.Finish(ec == boost::asio::error::eof ? boost::beast::error_code{} : ec);
        });
    }
    void Finish(boost::beast::error_code ec) {
        _stream.Close();
        auto ex = boost::asio::get_associated_executor(_handler, _stream.get_executor());
        boost::asio::post(ex, boost::beast::bind_front_handler(std::move(_handler), ec));
    }

    GatedStream& _stream;
    Handler _handler;
    std::shared_ptr<boost::asio::steady_timer> _timer;
    std::shared_ptr<std::array<char, 512>> _scratch;
};

// Found by the WebSocket layer through argument-dependent lookup.
template <typename Handler>
void async_teardown(boost::beast::role_type, GatedStream& stream, Handler&& handler) {
    stream.TeardownStarted();
    TeardownOp<std::decay_t<Handler>>(stream, std::forward<Handler>(handler)).WaitDrained();
}

inline void teardown(boost::beast::role_type, GatedStream& stream, boost::beast::error_code& ec) {
    ec = {};
    stream.Close();
}

inline void beast_close_socket(GatedStream& stream) { stream.Close(); }

}  // namespace ZQ::Server::Gated
