// One WebSocket connection as the services see it: send text, close with a reason. The network
// layer implements it; the services never touch sockets, which keeps them testable. A connection
// lives on one shard (one of the server's threads); Send and Close may be called from any shard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ZQ::Server {

using SharedText = std::shared_ptr<const std::string>;

class Peer {
public:
    virtual ~Peer() = default;
    // Queues a text frame; frames go out in the order queued. One shared buffer serves a broadcast.
    virtual void Send(SharedText text) = 0;
    // Sends a final {"op":"bye"} with the reason, then closes the connection.
    virtual void Close(std::string_view reason) = 0;
    virtual uint64_t Id() const = 0;
    virtual std::string RemoteAddress() const = 0;
    // The shard the connection lives on; its handler calls arrive there.
    virtual int Shard() const { return 0; }
    // The reason the server closed it with, or empty while open or when the peer ended it; asked
    // on the connection's shard.
    virtual std::string CloseReason() const { return {}; }
};

using PeerPtr = std::shared_ptr<Peer>;

inline SharedText MakeText(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// What a service offers the network layer for its WebSocket path.
class PeerHandler {
public:
    virtual ~PeerHandler() = default;
    virtual void OnOpen(const PeerPtr& peer) = 0;
    virtual void OnMessage(const PeerPtr& peer, std::string_view text) = 0;
    // A binary frame: never part of the protocol; answered as a bad request.
    virtual void OnBinary(const PeerPtr& peer) = 0;
    // A ping frame of the WebSocket layer: counts against the rate; answered (with a pong) only
    // when this says it was admitted.
    virtual bool OnControl(const PeerPtr& peer) = 0;
    virtual void OnClosed(const PeerPtr& peer) = 0;
};

// The barrier the network layer puts around every handler call: a handler that throws closes
// that one connection with the reason "internal", the error is logged once, and the server goes on.
void HandleOpen(PeerHandler& handler, const PeerPtr& peer);
void HandleMessage(PeerHandler& handler, const PeerPtr& peer, std::string_view text);
void HandleBinary(PeerHandler& handler, const PeerPtr& peer);
bool HandleControl(PeerHandler& handler, const PeerPtr& peer);
void HandleClosed(PeerHandler& handler, const PeerPtr& peer);

}  // namespace ZQ::Server
