/*
 * Runs one client WebSocket over Boost.Beast as a chain of asynchronous steps: lookup, TCP
 * connection, handshake, then a read that restarts itself and writes taken one at a time from a
 * queue. Open puts the chain in a fresh Connection, and what happens passes through Emit to a
 * shared loop's handler or to the list that Poll empties. The state flags carry no lock, so calls
 * must come from the thread that runs the io_context.
 */
#include "net/websocket_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace Norvane::Multiplayer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Everything one connection attempt owns. Handlers keep it alive, so an abandoned connection's
// late completions land on its own (closed) state and never on a newer connection.
struct Connection : std::enable_shared_from_this<Connection> {
    explicit Connection(asio::io_context& io) : resolver(io), ws(io) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;
    std::function<void(WebSocketLink::Incoming)> deliver;
    bool open = false, writing = false, closing = false, done = false, abandoned = false;

    void Emit(WebSocketLink::Incoming in) {
        if (!abandoned && deliver) deliver(std::move(in));
    }
    // Reports the end once: a broken connection can fail both the read and a write, and done lets
    // only the first through.
    void Finish(bool failed, std::string reason, int code = 0) {
        if (done) return;
        done = true;
        open = false;
        queue.clear();
        Emit({WebSocketLink::Incoming::Kind::Closed, std::move(reason), failed, code});
    }
    void Read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // A completed closing handshake ends the read with error::closed, a normal end
                // that carries the peer's code and reason. Other errors are failures with code 0.
                bool clean = ec == websocket::error::closed;
                std::string reason = clean ? std::string(self->ws.reason().reason.data(), self->ws.reason().reason.size()) : ec.message();
                return self->Finish(!clean, reason, clean ? static_cast<int>(self->ws.reason().code) : 0);
            }
            self->Emit({WebSocketLink::Incoming::Kind::Message, beast::buffers_to_string(self->buffer.data()), false});
            // Without this the next message would be appended to this one in the buffer.
            self->buffer.consume(self->buffer.size());
            self->Read();
        });
    }
    // Beast allows one write at a time, so writing turns further calls away and the completion
    // handler calls back in for the next text.
    void Write() {
        if (writing || queue.empty() || !open) return;
        writing = true;
        ws.text(true);
        // The buffer only points at the front string, so the handler pops it afterwards; push_back
        // on a deque leaves existing elements in place.
        ws.async_write(asio::buffer(queue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->writing = false;
            if (ec) return self->Finish(true, ec.message());
            // Finish may have emptied the queue while this write was under way.
            if (!self->queue.empty()) self->queue.pop_front();
            if (self->closing && self->queue.empty()) return self->StartClose();
            self->Write();
        });
    }
    void StartClose() {
        if (!open) return Finish(false, "closed");
        // Success reports nothing here, because the pending read then completes with error::closed
        // and calls Finish. An error still ends a close that was asked for, so it is not marked
        // failed.
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code ec) {
            if (ec) self->Finish(false, "closed");
        });
    }
    void Drop() {
        abandoned = true;
        beast::error_code ignored;
        resolver.cancel();
        beast::get_lowest_layer(ws).socket().close(ignored);
    }
};

}  // namespace

// own must stay declared before io, which is bound to it; it is also destroyed after current,
// whose sockets use the context.
struct WebSocketLink::Impl {
    std::unique_ptr<asio::io_context> own;  // a polled link's; a link on a shared loop has none
    asio::io_context& io;
    std::function<void(Incoming)> onIncoming;
    std::shared_ptr<Connection> current;
    std::vector<Incoming> pending;

    Impl() : own(std::make_unique<asio::io_context>(1)), io(*own) {}
    Impl(asio::io_context& shared, std::function<void(Incoming)> handler) : io(shared), onIncoming(std::move(handler)) {}
};

namespace {

// The rest of a connection once its address is known: the TCP connection, then the handshake.
void ConnectTo(const std::shared_ptr<Connection>& c, const tcp::resolver::results_type& addresses, const std::string& host,
               const std::string& path) {
    beast::get_lowest_layer(c->ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(c->ws).async_connect(addresses, [c, host, path](beast::error_code ec2, const tcp::endpoint& ep) {
        if (ec2) return c->Finish(true, "connect: " + ec2.message());
        beast::get_lowest_layer(c->ws).socket().set_option(tcp::no_delay(true));
        // The WebSocket layer's own timeouts take over here; the 10 second TCP deadline would
        // otherwise cut the running connection.
        beast::get_lowest_layer(c->ws).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(10);
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        c->ws.set_option(t);
        c->ws.async_handshake(host + ":" + std::to_string(ep.port()), path, [c](beast::error_code ec3) {
            if (ec3) return c->Finish(true, "handshake: " + ec3.message());
            // Close may already have reported Closed during the handshake, so Opened must not
            // follow it.
            if (c->done || c->abandoned) return;
            c->open = true;
            // Opened goes out before the first read, so it precedes the messages; Write then sends
            // what was queued while connecting.
            c->Emit({WebSocketLink::Incoming::Kind::Opened, {}, false});
            c->Read();
            c->Write();
        });
    });
}

}  // namespace

WebSocketLink::WebSocketLink() : _impl(std::make_unique<Impl>()) {}

WebSocketLink::WebSocketLink(LinkLoop& loop, std::function<void(Incoming)> onIncoming)
    : _impl(std::make_unique<Impl>(loop.Io(), std::move(onIncoming))) {}

WebSocketLink::~WebSocketLink() {
    Abort();
    if (!_impl->own) return;  // a shared loop finishes the abandoned handlers itself
    // A context that has run out of work stays stopped, and poll would return at once without
    // restart.
    _impl->io.restart();
    _impl->io.poll();  // let abandoned handlers finish so nothing outlives the io_context
}

void WebSocketLink::Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes) {
    Abort();
    auto c = std::make_shared<Connection>(_impl->io);
    if (_impl->onIncoming) c->deliver = _impl->onIncoming;
    else c->deliver = [pending = &_impl->pending](Incoming in) { pending->push_back(std::move(in)); };
    c->ws.read_message_max(maxMessageBytes);
    _impl->current = c;
    // A numeric address needs no lookup: no resolver, and none of the thread it starts (the load
    // generator opens thousands of connections).
    beast::error_code numeric;
    const auto address = asio::ip::make_address(host, numeric);
    if (!numeric) {
        ConnectTo(c, tcp::resolver::results_type::create(tcp::endpoint(address, port), host, std::to_string(port)), host, path);
        return;
    }
    c->resolver.async_resolve(host, std::to_string(port), [c, host, path](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return c->Finish(true, "resolve: " + ec.message());
        ConnectTo(c, results, host, path);
    });
}

void WebSocketLink::Send(std::string text) {
    auto& c = _impl->current;
    if (!c || c->done || c->closing) return;
    c->queue.push_back(std::move(text));
    c->Write();
}

// Text already queued goes out first, and the write handler starts the close once the queue is
// empty. With nothing queued, a connection still being made reports Closed at once.
void WebSocketLink::Close() {
    auto& c = _impl->current;
    if (!c || c->done || c->closing) return;
    c->closing = true;
    if (!c->writing && c->queue.empty()) c->StartClose();
}

void WebSocketLink::Abort() {
    if (_impl->current) _impl->current->Drop();
    // Releases only the link's share; pending handlers keep the Connection until they have run.
    _impl->current.reset();
}

bool WebSocketLink::IsOpen() const { return _impl->current && _impl->current->open && !_impl->current->done; }

std::vector<WebSocketLink::Incoming> WebSocketLink::Poll() {
    _impl->io.restart();
    _impl->io.poll();
    std::vector<Incoming> out;
    out.swap(_impl->pending);
    return out;
}

}  // namespace Norvane::Multiplayer
