// The game's chat connection: connects with the player's user id, subscribes to one channel (the
// room's), publishes and receives its messages. Polled from the per-frame step like the realtime
// client; every callback runs inside Update(). The one-shot callbacks are cleared on disconnection;
// the message listener stays until its owner replaces it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/chat_client.h"
#include "core/protocol.h"

namespace ZQ::Chat {

class ChatController : public Norvane::Chat::ChatListener {
public:
    // The application version given to the chat service.
    static constexpr const char* Version = ZQ::Protocol::CHAT_VERSION;
    // The chat service application id, from the network settings.
    static std::string AppId();

    ChatController();
    ~ChatController() override;
    ChatController(const ChatController&) = delete;
    ChatController& operator=(const ChatController&) = delete;

    // The first controller created; null when there is none.
    static ChatController* Instance() { return _instance; }

    std::function<void()> onConnectionCallback;
    std::function<void()> onDisconnected;
    std::function<void()> onSubscribe;
    std::function<void(const std::string& sender, const std::string& message)> onMessageReceived;
    // The chat service accepts a user id only with the realtime service's secret for it; this
    // gives that secret for a user id (the realtime client's), empty when it has none.
    std::function<std::string(const std::string& userId)> tokenSource;

    void Update();
    bool IsConnected() const;

    // Already connected as this user: the callback runs at once.
    void Connect(const std::string& userID, std::function<void()> connectCallback);
    void SubscribeToChannel(const std::string& channelName, std::function<void()> callbackSubscribe);
    void PublishMessage(const std::string& channelName, const std::string& message);
    // Tells the server a player of the room's channel misbehaves; false when the chat is down.
    bool Report(const std::string& channelName, const std::string& userId, const std::string& reason);
    // Without a connection the callback runs at once: there is nothing to wait for.
    void Disconnect(std::function<void()> callbackDisconnect);
    void Dispose();

    Norvane::Chat::ChatClient& Client() { return *_chatClient; }
    // Whether the last subscription was accepted (a room's channel refuses who is not its member).
    bool LastSubscribeSucceeded() const { return _lastSubscribeOk; }

    void OnConnected() override;
    void OnDisconnected() override;
    void OnChatStateChange(Norvane::Chat::ChatState state) override;
    void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;

private:
    static ChatController* _instance;
    std::unique_ptr<Norvane::Chat::ChatClient> _chatClient;
    bool _lastSubscribeOk = false;
};

}  // namespace ZQ::Chat
