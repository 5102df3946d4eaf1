// WebSocketLink in the browser: the browser's own WebSocket (through Emscripten's websocket API),
// whose events arrive on the main thread between frames and wait in a list for the next Poll().
// The page's own scheme decides between ws:// and wss://, so a page served over TLS talks TLS.
#include "net/websocket_link.h"

#include <emscripten/websocket.h>

#include <deque>

#include "net/page_origin.h"

namespace Norvane::Multiplayer {

namespace {
constexpr unsigned short CLOSE_NORMAL = 1000;
constexpr unsigned short CLOSE_TOO_BIG = 1009;
}  // namespace

// State of one connection. The browser callbacks hold a raw pointer to it, so its socket must be
// dropped before it is destroyed.
struct WebSocketLink::Impl {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    std::size_t maxMessageBytes = 0;
    std::deque<std::string> queue;  // sent before the connection opened
    std::vector<Incoming> pending;
    bool open = false, closing = false, done = false;

    // Queues one Closed at most, then releases the socket. Messages already in pending stay ahead
    // of it for the next Poll.
    void Finish(bool failed, std::string reason, int code = 0) {
        if (done) return;
        done = true;
        open = false;
        queue.clear();
        pending.push_back({Incoming::Kind::Closed, std::move(reason), failed, code});
        Drop(CLOSE_NORMAL);
    }
    // Forgets the socket: its later events reach nothing.
    void Drop(unsigned short code) {
        // Zeroing the handle below makes a repeated Drop do nothing, so Finish can call it with
        // the socket already gone.
        if (socket <= 0) return;
        emscripten_websocket_close(socket, code, nullptr);
        emscripten_websocket_delete(socket);
        socket = 0;
    }
    void Flush() {
        while (open && !queue.empty()) {
            emscripten_websocket_send_utf8_text(socket, queue.front().c_str());
            queue.pop_front();
        }
        // The socket is closed but not deleted here, so its close event can still arrive and
        // report the end.
        if (closing) emscripten_websocket_close(socket, CLOSE_NORMAL, nullptr);
    }

    static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->done) return EM_TRUE;
        // Must be set before Flush, which sends nothing while open is false.
        self->open = true;
        self->pending.push_back({Incoming::Kind::Opened, {}, false});
        self->Flush();
        return EM_TRUE;
    }
    static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->done) return EM_TRUE;
        // Text arrives with its terminating zero; binary frames are no part of the protocol.
        const std::size_t size = e->isText && e->numBytes > 0 ? e->numBytes - 1 : e->numBytes;
        // With a limit of 5, "hello" arrives as 6 bytes, counts as 5 and passes. The check comes
        // before the type check, so an oversized binary frame ends the connection too, while a
        // smaller one is ignored.
        if (size > self->maxMessageBytes) {
            self->Drop(CLOSE_TOO_BIG);
            self->Finish(true, "message too big");
            return EM_TRUE;
        }
        if (!e->isText) return EM_TRUE;
        self->pending.push_back({Incoming::Kind::Message, std::string(reinterpret_cast<const char*>(e->data), size), false});
        return EM_TRUE;
    }
    static EM_BOOL Closed(int, const EmscriptenWebSocketCloseEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (e->wasClean) self->Finish(false, e->reason, e->code);
        else self->Finish(true, self->open ? "connection lost" : "connect: the connection could not be opened");
        return EM_TRUE;
    }
};

// The empty Impl lets Send, Close and Poll be called before Open: with socket 0 the first two
// return at once.
WebSocketLink::WebSocketLink() : _impl(std::make_unique<Impl>()) {}

WebSocketLink::~WebSocketLink() { Abort(); }

void WebSocketLink::Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes) {
    Abort();
    // A new Impl resets the flags and queue together; Abort has already deleted the socket whose
    // callbacks pointed at the old one.
    _impl = std::make_unique<Impl>();
    _impl->maxMessageBytes = maxMessageBytes;
    const auto origin = PageOrigin::Get();
    const bool ipv6 = host.find(':') != std::string::npos;
    const std::string url = std::string(origin && origin->secure ? "wss://" : "ws://") + (ipv6 ? "[" + host + "]" : host) + ":" +
                            std::to_string(port) + path;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // The refusal reaches the caller as a failed Closed from the next Poll, like a connection that
    // fails later.
    if (socket <= 0) return _impl->Finish(true, "connect: the browser refused the address " + url);
    _impl->socket = socket;
    Impl* self = _impl.get();
    emscripten_websocket_set_onopen_callback(socket, self, &Impl::Opened);
    emscripten_websocket_set_onmessage_callback(socket, self, &Impl::Message);
    // No error callback is needed, because the browser follows a failed connection with a close
    // event.
    emscripten_websocket_set_onclose_callback(socket, self, &Impl::Closed);
}

void WebSocketLink::Send(std::string text) {
    Impl& c = *_impl;
    if (c.socket <= 0 || c.done || c.closing) return;
    c.queue.push_back(std::move(text));
    c.Flush();
}

void WebSocketLink::Close() {
    Impl& c = *_impl;
    if (c.socket <= 0 || c.done || c.closing) return;
    c.closing = true;
    // Before the connection opens, Close reports the end at once and discards queued text. Once
    // open, Flush asks for the close and the browser's event reports it.
    if (!c.open) return c.Finish(false, "closed");
    c.Flush();
}

void WebSocketLink::Abort() {
    if (!_impl) return;
    _impl->done = true;
    _impl->Drop(CLOSE_NORMAL);
    // Events not yet polled are discarded as well, so nothing from the dropped connection reaches
    // the caller.
    _impl->pending.clear();
}

bool WebSocketLink::IsOpen() const { return _impl->open && !_impl->done; }

// Does no socket work: the browser has already run the callbacks, and the swap only takes what
// they left.
std::vector<WebSocketLink::Incoming> WebSocketLink::Poll() {
    std::vector<Incoming> out;
    out.swap(_impl->pending);
    return out;
}

}  // namespace Norvane::Multiplayer
