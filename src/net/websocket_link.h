// One client WebSocket connection, the one every client of the project uses. Driven by polling:
// Poll() runs whatever socket work is ready without blocking and returns what happened (opened,
// messages, closed). No thread of its own, so the realtime and chat clients can be serviced once
// per frame on the game's main thread. On a shared LinkLoop (the load generator's thousands of
// connections) it reports each happening to a handler on the loop's thread instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/link_loop.h"
#include "net/message_link.h"

namespace Norvane::Multiplayer {

class WebSocketLink : public MessageLink {
public:
    WebSocketLink();
    // A link on a shared loop: what happens goes to `onIncoming`, on the loop's thread, and Poll()
    // gives nothing. Every call must come from the loop's thread; the loop outlives the link.
    WebSocketLink(LinkLoop& loop, std::function<void(Incoming)> onIncoming);
    ~WebSocketLink() override;
    WebSocketLink(const WebSocketLink&) = delete;
    WebSocketLink& operator=(const WebSocketLink&) = delete;

    // Starts connecting; any earlier connection is dropped first.
    void Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes) override;
    // Queues a text frame; frames go out in order, one write in flight.
    void Send(std::string text) override;
    // Starts the closing handshake; a Closed incoming follows.
    void Close() override;
    // Drops the connection at once; no further incoming arrives from it.
    void Abort() override;
    bool IsOpen() const override;
    std::vector<Incoming> Poll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Norvane::Multiplayer
