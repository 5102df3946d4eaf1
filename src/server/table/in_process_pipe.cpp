/*
 * Joins a client and the service inside one process, the way a socket would. What the service
 * sends through its peer piles up in an inbox, and a posted wake-up tells the client's side to
 * poll its link and drain it. What the client sends, and the end of the connection from either
 * side, reaches the service as tasks posted to the pipe's shard. Both ends share one closed flag,
 * so whichever closes first decides and the service hears of it once. The inbox and flags have no
 * lock: use both ends on that shard.
 */
#include "server/table/in_process_pipe.h"

#include <atomic>

#include <nlohmann/json.hpp>

namespace ZQ::Server {

using Norvane::Multiplayer::MessageLink;

namespace {

// Ids of their own, apart from the network's: the top bit set.
uint64_t NextPipeId() {
    static std::atomic<uint64_t> next{1};
    // Atomic, as pipes may be made on several shards at once. The first id is 2^63 + 1.
    return (uint64_t{1} << 63) | next++;
}

class PipePeer : public Peer {
public:
    PipePeer(std::weak_ptr<InProcessPipe> pipe, int shard) : _pipe(std::move(pipe)), _shard(shard), _id(NextPipeId()) {}
    void Send(SharedText text) override {
        if (auto pipe = _pipe.lock()) pipe->FromService(std::move(text));
    }
    void Close(std::string_view reason) override {
        if (_reason.empty()) _reason = std::string(reason);
        if (auto pipe = _pipe.lock()) pipe->ServiceClosed(reason);
    }
    uint64_t Id() const override { return _id; }
    std::string RemoteAddress() const override { return "in-process"; }
    int Shard() const override { return _shard; }
    std::string CloseReason() const override { return _reason; }

private:
    // Weak because the pipe owns this peer; a strong pointer back would keep both alive forever.
    std::weak_ptr<InProcessPipe> _pipe;
    int _shard;
    uint64_t _id;
    std::string _reason;
};

class PipeLink : public MessageLink {
public:
    explicit PipeLink(std::shared_ptr<InProcessPipe> pipe) : _pipe(std::move(pipe)) {}
    ~PipeLink() override { Abort(); }
    // The service has signed the client in already: nothing to open.
    void Open(const std::string&, uint16_t, const std::string&, std::size_t) override { _open = true; }
    void Send(std::string text) override {
        if (_open && !_pipe->Closed()) _pipe->FromClient(std::move(text));
    }
    void Close() override { Abort(); }
    void Abort() override {
        // Makes a Close followed by the destructor harmless. A link never opened leaves the pipe
        // as it is.
        if (!_open) return;
        _open = false;
        _pipe->ClientClosed();
    }
    bool IsOpen() const override { return _open && !_pipe->Closed(); }
    std::vector<Incoming> Poll() override {
        std::vector<Incoming> out;
        // Texts go out before the closing, so the client still reads the "bye" that ServiceClosed
        // queued.
        for (auto& text : _pipe->TakeInbox()) out.push_back({Incoming::Kind::Message, std::move(text), false, 0});
        if (_open && _pipe->Closed()) {
            _open = false;
            out.push_back({Incoming::Kind::Closed, "closed", false, 1000});
        }
        return out;
    }

private:
    std::shared_ptr<InProcessPipe> _pipe;
    bool _open = false;
};

}  // namespace

InProcessPipe::InProcessPipe(Shards& shards, PeerHandler& service, int shard) : _shards(shards), _service(service), _shard(shard) {}

std::shared_ptr<InProcessPipe> InProcessPipe::Make(Shards& shards, PeerHandler& service, int shard) {
    std::shared_ptr<InProcessPipe> pipe(new InProcessPipe(shards, service, shard));
    pipe->_serviceEnd = std::make_shared<PipePeer>(pipe, shard);
    return pipe;
}

std::unique_ptr<MessageLink> InProcessPipe::ClientEnd() { return std::make_unique<PipeLink>(shared_from_this()); }

void InProcessPipe::FromService(SharedText text) {
    if (_closed) return;
    _inbox.push_back(*text);
    Wake();
}

void InProcessPipe::ServiceClosed(std::string_view reason) {
    if (_closed) return;
    _inbox.push_back(nlohmann::json{{"op", "bye"}, {"reason", std::string(reason)}}.dump());
    _closed = true;
    Wake();
    // The service hears the end of a connection after the call that ended it, as from a socket.
    _shards.Post(_shard, [self = shared_from_this()] { HandleClosed(self->_service, self->_serviceEnd); });
}

void InProcessPipe::FromClient(std::string text) {
    // The closed flag is checked when the task runs: a text sent just before the client closes is
    // dropped.
    _shards.Post(_shard, [self = shared_from_this(), text = std::move(text)] {
        if (!self->_closed) HandleMessage(self->_service, self->_serviceEnd, text);
    });
}

void InProcessPipe::ClientClosed() {
    if (_closed) return;
    _closed = true;
    _shards.Post(_shard, [self = shared_from_this()] { HandleClosed(self->_service, self->_serviceEnd); });
}

std::deque<std::string> InProcessPipe::TakeInbox() {
    // Wake posts nothing more until this clears the flag, so onInbox has to lead to a Poll. Three
    // texts queued before it make one wake-up.
    _woken = false;
    std::deque<std::string> out;
    out.swap(_inbox);
    return out;
}

void InProcessPipe::Wake() {
    if (_woken) return;
    _woken = true;
    _shards.Post(_shard, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && self->onInbox) self->onInbox();
    });
}

}  // namespace ZQ::Server
