// One client WebSocket connection driven by polling: Poll() runs whatever socket work is ready
// without blocking and returns what happened (opened, messages, closed). No thread of its own, so
// the realtime and chat clients can be serviced once per frame on the game's main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::Multiplayer {

class WebSocketLink {
public:
    struct Incoming {
        enum class Kind { Opened, Message, Closed };
        Kind kind = Kind::Message;
        std::string text;      // a message, or the reason of a failure
        bool failed = false;   // Closed: the connection broke (or never opened) rather than closing cleanly
        int closeCode = 0;     // Closed cleanly: the peer's WebSocket close code
    };

    WebSocketLink();
    ~WebSocketLink();
    WebSocketLink(const WebSocketLink&) = delete;
    WebSocketLink& operator=(const WebSocketLink&) = delete;

    // Starts connecting; any earlier connection is dropped first.
    void Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes);
    // Queues a text frame; frames go out in order, one write in flight.
    void Send(std::string text);
    // Starts the closing handshake; a Closed incoming follows.
    void Close();
    // Drops the connection at once; no further incoming arrives from it.
    void Abort();
    bool IsOpen() const;
    std::vector<Incoming> Poll();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Norvane::Multiplayer
