// The server's handling of what clients send, without sockets: the realtime and chat services wired
// as the server wires them, on one shard run by this thread. Each input is a series of lines; the
// first byte of a line says who does what, the rest is the message text:
//   '0'-'2'  realtime connection 0-2 sends the text      '3'-'5'  chat connection 0-2 sends it
//   '-'      the connection named by the next byte ('0'-'5') drops and a new one opens in its place
//   '~'      ten seconds pass: keep-alive, time-outs, expiry and the lobby updates run
//   other    realtime connection 0 sends the whole line
// A connection the server closes is dropped and replaced too, so a session goes on after a refusal.
// A handler that throws ends the run: the services must answer or ignore every text themselves.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/chat_service.h"
#include "server/realtime_service.h"
#include "server/server_log.h"
#include "server/shards.h"

namespace {

using namespace ZQ::Server;

struct FuzzPeer : Peer {
    explicit FuzzPeer(uint64_t id) : id(id) {}
    void Send(SharedText text) override { bytes += text ? text->size() : 0; }
    void Close(std::string_view) override { closed = true; }
    uint64_t Id() const override { return id; }
    std::string RemoteAddress() const override { return "fuzz:" + std::to_string(id); }
    uint64_t id;
    std::size_t bytes = 0;
    bool closed = false;
};

// Limits wide enough that the fuzzer's bursts are read rather than dropped as floods; the chat asks
// no token, which the fuzzer could not know.
ServerSettings FuzzSettings() {
    ServerSettings s;
    s.messagesPerSecond = s.messageBurst = s.eventsPerSecond = s.eventBurst = 1e9;
    s.chatRequiresToken = false;
    return s;
}

class Session {
public:
    Session()
        : _realtime(_settings, _shards),
          _chat(_settings, [this](const std::string& u, const std::string& t) { return _realtime.CheckToken(u, t); },
                &_realtime.Membership()) {
        _realtime.SetMembershipListener(&_chat);
        for (std::size_t i = 0; i < _peers.size(); ++i) Open(i);
    }
    ~Session() {
        for (std::size_t i = 0; i < _peers.size(); ++i) Handler(i).OnClosed(_peers[i]);
        _shards.Poll();
    }

    void Line(std::string_view line) {
        const char kind = line.empty() ? '0' : line.front();
        if (kind >= '0' && kind <= '5') {
            const auto i = static_cast<std::size_t>(kind - '0');
            Handler(i).OnMessage(_peers[i], line.empty() ? line : line.substr(1));
        } else if (kind == '-') {
            const char who = line.size() > 1 ? line[1] : '0';
            if (who >= '0' && who <= '5') Replace(static_cast<std::size_t>(who - '0'));
        } else if (kind == '~') {
            _now += std::chrono::seconds(10);
            _realtime.Tick(0, _now);
            _chat.Tick(_now);
            _realtime.FlushLobbies(true);
        } else {
            _realtime.OnMessage(_peers[0], line);
        }
        _shards.Poll();
        for (std::size_t i = 0; i < _peers.size(); ++i)
            if (_peers[i]->closed) Replace(i);
    }

private:
    PeerHandler& Handler(std::size_t i) { return i < 3 ? static_cast<PeerHandler&>(_realtime) : _chat; }
    void Open(std::size_t i) {
        _peers[i] = std::make_shared<FuzzPeer>(++_lastId);
        Handler(i).OnOpen(_peers[i]);
    }
    void Replace(std::size_t i) {
        Handler(i).OnClosed(_peers[i]);
        _shards.Poll();
        Open(i);
        _shards.Poll();
    }

    ServerSettings _settings = FuzzSettings();
    Shards _shards{1, false};
    RealtimeService _realtime;
    ChatService _chat;
    std::array<std::shared_ptr<FuzzPeer>, 6> _peers;
    uint64_t _lastId = 0;
    Clock::time_point _now = Clock::now();
};

void Quiet(ZQ::Core::LogLevel, const std::string&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::SetSink(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session session;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        session.Line(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
