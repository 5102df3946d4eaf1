// One connection that never leaves the process: between the realtime service and a client the
// server runs itself (the table of a room it holds). The service's end is a Peer, the client's end a
// MessageLink; both live on one shard. What the service sends waits in the client's inbox until the
// client polls it, and the owner is woken for it on the shard; what the client sends reaches the
// service on the shard after the call that sent it. So neither side ever runs inside the other.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/message_link.h"
#include "server/peer.h"
#include "server/shards.h"

namespace ZQ::Server {

class InProcessPipe : public std::enable_shared_from_this<InProcessPipe> {
public:
    static std::shared_ptr<InProcessPipe> Make(Shards& shards, PeerHandler& service, int shard);

    PeerPtr ServiceEnd() const { return _serviceEnd; }
    std::unique_ptr<Norvane::Multiplayer::MessageLink> ClientEnd();
    // Told, on the shard, once frames wait in the inbox (once for however many came meanwhile).
    std::function<void()> onInbox;

    // The ends' operations.
    void FromService(SharedText text);
    void ServiceClosed(std::string_view reason);
    void FromClient(std::string text);
    void ClientClosed();
    std::deque<std::string> TakeInbox();
    bool Closed() const { return _closed; }

private:
    InProcessPipe(Shards& shards, PeerHandler& service, int shard);
    void Wake();

    Shards& _shards;
    PeerHandler& _service;
    int _shard;
    PeerPtr _serviceEnd;
    std::deque<std::string> _inbox;
    bool _woken = false;
    bool _closed = false;
};

}  // namespace ZQ::Server
