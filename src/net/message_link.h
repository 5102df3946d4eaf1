// A message connection to the server as the realtime client sees it, driven by polling: Poll()
// runs whatever work is ready without blocking and returns what happened (opened, messages,
// closed). The WebSocket link is the usual one; a link that never leaves the process lets the
// server run a client of its own rooms with no socket at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::Multiplayer {

class MessageLink {
public:
    struct Incoming {
        enum class Kind { Opened, Message, Closed };
        Kind kind = Kind::Message;
        std::string text;      // a message, or the reason of a failure
        bool failed = false;   // Closed: the connection broke (or never opened) rather than closing cleanly
        int closeCode = 0;     // Closed cleanly: the peer's WebSocket close code
    };

    virtual ~MessageLink() = default;
    // Starts connecting; any earlier connection is dropped first.
    virtual void Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes) = 0;
    // Queues a text message; messages go out in order.
    virtual void Send(std::string text) = 0;
    // Starts closing; a Closed incoming follows.
    virtual void Close() = 0;
    // Drops the connection at once; no further incoming arrives from it.
    virtual void Abort() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::vector<Incoming> Poll() = 0;
};

}  // namespace Norvane::Multiplayer
