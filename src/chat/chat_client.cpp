/*
 * Runs one chat session over a WebSocket as a state machine driven by polling. Connect opens the
 * link, and Service then drains its events, sends the connect request once the socket is open, and
 * passes messages to Handle, which turns server ops into listener callbacks. Requests go out only
 * while the state is ConnectedToFrontEnd. A session finishes through End, reached from Service on
 * a closed link or an expired timer, so Service must keep being called even after Disconnect.
 */
#include "chat/chat_client.h"

#include "core/log.h"
#include "net/websocket_link.h"

namespace Norvane::Chat {

using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::WebSocketLink;
using ZQ::Core::Log;

namespace {
constexpr int DISCONNECT_GRACE_MS = 2000;

std::string Str(const Properties& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Elements that are not strings are kept as their JSON text (5 becomes "5") rather than skipped,
// so positions still line up between parallel arrays.
std::vector<std::string> Strings(const Properties& m, const char* key) {
    std::vector<std::string> out;
    auto it = m.find(key);
    if (it != m.end() && it->is_array())
        for (const auto& v : *it) out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
    return out;
}
}  // namespace

const char* ToString(ChatState state) {
    switch (state) {
        case ChatState::Uninitialized: return "Uninitialized";
        case ChatState::ConnectingToFrontEnd: return "ConnectingToFrontEnd";
        case ChatState::ConnectedToFrontEnd: return "ConnectedToFrontEnd";
        case ChatState::Disconnecting: return "Disconnecting";
        case ChatState::Disconnected: return "Disconnected";
    }
    return "Unknown";
}

ChatClient::ChatClient(ChatListener& listener, ChatSettings settings)
    : _listener(listener), _settings(std::move(settings)), _link(std::make_unique<WebSocketLink>()) {}

// Defined here because the header only forward-declares WebSocketLink, and unique_ptr needs the
// full type to delete it.
ChatClient::~ChatClient() = default;

// The new state is stored before the listener is told, so State() already agrees inside the
// callback; setting the same state again notifies nobody.
void ChatClient::SetState(ChatState state) {
    if (_state == state) return;
    _state = state;
    _listener.OnChatStateChange(state);
}

// Refused while a session is connecting or connected. What the last session left behind is cleared
// first, or an old bye reason could decide the cause of this one's end. OnChatStateChange fires
// within this call, not in Service.
bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const ChatAuthValues& auth) {
    if (_state == ChatState::ConnectingToFrontEnd || _state == ChatState::ConnectedToFrontEnd) return false;
    _appId = appId;
    _appVersion = appVersion;
    _auth = auth;
    _handshakeDone = false;
    _byeReason.clear();
    _cause = DisconnectCause::None;
    _started = _lastHeard = _lastPing = Clock::now();
    _link->Open(_settings.host, _settings.port, "/chat", _settings.maxMessageBytes);
    SetState(ChatState::ConnectingToFrontEnd);
    return true;
}

// Only starts the closing: the cause is kept until Service sees the link close, or gives up
// waiting after DISCONNECT_GRACE_MS, and passes it to End.
void ChatClient::Disconnect(DisconnectCause cause) {
    if (_state != ChatState::ConnectingToFrontEnd && _state != ChatState::ConnectedToFrontEnd) return;
    _cause = cause;
    _disconnectStarted = Clock::now();
    SetState(ChatState::Disconnecting);
    _link->Close();
}

// True means the requests were handed to the link, one per channel, not that the server accepted
// them; the answers come later through OnSubscribed.
bool ChatClient::Subscribe(const std::vector<std::string>& channels, int messagesFromHistory) {
    if (!CanChat()) return false;
    for (const auto& c : channels) _link->Send(Properties{{"op", "subscribe"}, {"channel", c}, {"history", messagesFromHistory}}.dump());
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
    if (!CanChat()) return false;
    for (const auto& c : channels) _link->Send(Properties{{"op", "unsubscribe"}, {"channel", c}}.dump());
    return true;
}

bool ChatClient::PublishMessage(const std::string& channel, const std::string& message) {
    if (!CanChat()) return false;
    _link->Send(Properties{{"op", "publish"}, {"channel", channel}, {"message", message}}.dump());
    return true;
}

bool ChatClient::Report(const std::string& channel, const std::string& userId, const std::string& reason) {
    if (!CanChat()) return false;
    _link->Send(Properties{{"op", "report"}, {"channel", channel}, {"userId", userId}, {"reason", reason}}.dump());
    return true;
}

void ChatClient::Service() {
    for (auto& in : _link->Poll()) {
        using Kind = WebSocketLink::Incoming::Kind;
        if (in.kind == Kind::Opened) {
            _link->Send(Properties{{"op", "connect"}, {"appId", _appId}, {"appVersion", _appVersion},
                                   {"userId", _auth.UserId}, {"token", _auth.Token}, {"region", _settings.region}}.dump());
        } else if (in.kind == Kind::Message) {
            _lastHeard = Clock::now();
            Handle(in.text);
        } else if (_state == ChatState::Disconnecting) {
            End(_cause);
        } else if (_state != ChatState::Disconnected && _state != ChatState::Uninitialized) {
            if (!_byeReason.empty()) Log::Warningf("Chat server closed the connection: {}", _byeReason);
            // The server's stated reason decides first. With none, a drop after the handshake is
            // Exception and one before it ExceptionOnConnect.
            End(_byeReason == "timeout" ? DisconnectCause::ServerTimeout
                : _byeReason == "bad-token" || _byeReason == "app-mismatch" ? DisconnectCause::InvalidAuthentication
                : !_byeReason.empty() ? DisconnectCause::DisconnectByServerLogic
                : _handshakeDone ? DisconnectCause::Exception : DisconnectCause::ExceptionOnConnect);
        }
        if (_state == ChatState::Disconnected) break;
    }
    auto now = Clock::now();
    auto ms = [&](Clock::time_point since) { return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count(); };
    // This limit covers the handshake as well as opening the socket, since the state stays
    // ConnectingToFrontEnd until the server's "connected" message.
    if (_state == ChatState::ConnectingToFrontEnd && ms(_started) > _settings.connectTimeoutMs) End(DisconnectCause::ExceptionOnConnect);
    else if (_state == ChatState::Disconnecting && ms(_disconnectStarted) > DISCONNECT_GRACE_MS) End(_cause);
    else if (CanChat() && ms(_lastHeard) > _settings.timeoutMs) End(DisconnectCause::ClientTimeout);
    else if (CanChat() && ms(_lastPing) >= _settings.pingIntervalMs) {
        // _lastPing starts at Connect, so with the default 2000 ms interval a handshake that took
        // 2500 ms is followed by a ping at once.
        _lastPing = now;
        _link->Send(R"({"op":"ping"})");
    }
}

void ChatClient::Handle(const std::string& text) {
    auto read = Norvane::Multiplayer::ReadServerMessage(text, "Chat server");
    if (!read) return;
    const Properties& m = *read;
    std::string op = Str(m, "op");
    if (op == "ping") {
        _link->Send(R"({"op":"pong"})");
    } else if (op == "bye") {
        // Only noted here; the session ends when Service sees the link close and maps this reason
        // to a cause.
        _byeReason = Str(m, "reason");
    } else if (op == "connected") {
        _handshakeDone = true;
        SetState(ChatState::ConnectedToFrontEnd);
        _listener.OnConnected();
    } else if (op == "subscribed") {
        auto ok = m.find("ok");
        // A missing or non-boolean "ok" counts as a refusal.
        bool accepted = ok != m.end() && ok->is_boolean() && ok->get<bool>();
        std::string channel = Str(m, "channel");
        _listener.OnSubscribed({channel}, {accepted});
        if (!accepted) _listener.OnSubscribeRefused(channel, Str(m, "code"));
    } else if (op == "unsubscribed") {
        _listener.OnUnsubscribed({Str(m, "channel")});
    } else if (op == "messages") {
        auto senders = Strings(m, "senders");
        auto messages = Strings(m, "messages");
        // Senders and messages pair by index, so a batch with unequal counts is dropped whole.
        if (senders.size() == messages.size()) _listener.OnGetMessages(Str(m, "channel"), senders, messages);
    } else if (op == "error") {
        Log::Warningf("Chat server refused {}: {}", Str(m, "request"), Str(m, "code"));
        _listener.OnServerError(Str(m, "code"), Str(m, "message"));
    }
}

// The cause is set before the listener hears of the change, so DisconnectedCause() is already
// right in both callbacks, OnChatStateChange first and then OnDisconnected.
void ChatClient::End(DisconnectCause cause) {
    _link->Abort();
    _handshakeDone = false;
    _cause = cause;
    SetState(ChatState::Disconnected);
    _listener.OnDisconnected();
}

}  // namespace Norvane::Chat
