// The chat service client: connects to quillo-server's "/chat" WebSocket with the chat application
// id, version and the user's id (and its realtime reconnect token), subscribes to channels with
// their recent history, publishes and receives text messages. Polled: call Service() once per
// frame; every listener callback runs inside it on the caller's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/realtime_types.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {
class WebSocketLink;
}

namespace Norvane::Chat {

using Norvane::Multiplayer::DisconnectCause;

enum class ChatState { Uninitialized, ConnectingToFrontEnd, ConnectedToFrontEnd, Disconnecting, Disconnected };
const char* ToString(ChatState state);

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    virtual void OnChatStateChange(ChatState) {}
    virtual void OnSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {}
    // Follows OnSubscribed with a false result, with the server's reason: "not-member" (the channel
    // is a room's and this user is not one of its active players) or "limit".
    virtual void OnSubscribeRefused(const std::string& /*channel*/, const std::string& /*code*/) {}
    // Also when the server ends a subscription itself (the player left the channel's room).
    virtual void OnUnsubscribed(const std::vector<std::string>&) {}
    // Senders are user ids stamped by the server; messages are the published texts, oldest first.
    virtual void OnGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    virtual void OnServerError(const std::string& /*code*/, const std::string& /*message*/) {}
};

struct ChatSettings {
    std::string host = "127.0.0.1";
    uint16_t port = ZQ::Protocol::DEFAULT_PORT;
    std::string region = "US";
    int pingIntervalMs = 2000;
    int timeoutMs = 10000;
    int connectTimeoutMs = 10000;
    std::size_t maxMessageBytes = 1024 * 1024;
};

struct ChatAuthValues {
    std::string UserId;
    std::string Token;  // the realtime service's reconnect token for this user id
};

class ChatClient {
public:
    explicit ChatClient(ChatListener& listener, ChatSettings settings = {});
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    bool Connect(const std::string& appId, const std::string& appVersion, const ChatAuthValues& auth);
    void Service();
    void Disconnect(DisconnectCause cause = DisconnectCause::DisconnectByClientLogic);
    // messagesFromHistory: -1 every kept message, 0 none, n the last n.
    bool Subscribe(const std::vector<std::string>& channels, int messagesFromHistory);
    bool Unsubscribe(const std::vector<std::string>& channels);
    bool PublishMessage(const std::string& channel, const std::string& message);
    // Reports a user of the channel to the server, with one of the reasons it knows.
    bool Report(const std::string& channel, const std::string& userId, const std::string& reason);

    bool CanChat() const { return _state == ChatState::ConnectedToFrontEnd; }
    ChatState State() const { return _state; }
    DisconnectCause DisconnectedCause() const { return _cause; }
    const std::string& UserId() const { return _auth.UserId; }
    ChatSettings& Settings() { return _settings; }

private:
    using Clock = std::chrono::steady_clock;
    void SetState(ChatState state);
    void Handle(const std::string& text);
    void End(DisconnectCause cause);

    ChatListener& _listener;
    ChatSettings _settings;
    std::unique_ptr<Norvane::Multiplayer::WebSocketLink> _link;
    ChatState _state = ChatState::Uninitialized;
    DisconnectCause _cause = DisconnectCause::None;
    std::string _appId, _appVersion, _byeReason;
    ChatAuthValues _auth;
    bool _handshakeDone = false;
    Clock::time_point _started{}, _lastHeard{}, _lastPing{}, _disconnectStarted{};
};

}  // namespace Norvane::Chat
