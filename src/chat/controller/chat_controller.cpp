/*
 * Wraps one chat client behind callbacks: requests go out through Connect, SubscribeToChannel,
 * PublishMessage and Report, and the client answers through the listener overrides, which pass the
 * event on to the stored functions. A caller connects first and subscribes from the connection
 * callback. A disconnection drops the connection, subscription and disconnection callbacks, so a
 * new attempt has to set its own.
 */
#include "chat/controller/chat_controller.h"

#include <algorithm>

#include "core/log.h"
#include "net/controller/network_settings.h"

namespace ZQ::Chat {

using Norvane::Chat::ChatState;
using Norvane::Multiplayer::DisconnectCause;
using Norvane::Multiplayer::NetworkSettings;
using ZQ::Core::Log;

ChatController* ChatController::_instance = nullptr;

std::string ChatController::AppId() { return NetworkSettings::Current().chatAppId; }

ChatController::ChatController() {
    // The first controller takes the instance pointer and a later one leaves it alone. The
    // destructor clears it only when it points to itself, so destroying a second controller does
    // not unregister the first.
    if (!_instance) _instance = this;
    const auto& settings = NetworkSettings::Current();
    Norvane::Chat::ChatSettings chat;
    chat.host = settings.serverHost;
    chat.port = static_cast<uint16_t>(settings.serverPort);
    chat.region = settings.chatRegion;
    _chatClient = std::make_unique<Norvane::Chat::ChatClient>(*this, chat);
}

ChatController::~ChatController() {
    if (_instance == this) _instance = nullptr;
}

void ChatController::Update() { _chatClient->Service(); }

bool ChatController::IsConnected() const { return _chatClient->State() == ChatState::ConnectedToFrontEnd; }

void ChatController::Connect(const std::string& userID, std::function<void()> connectCallback) {
    onConnectionCallback = std::move(connectCallback);
    // The panel sets itself up again each time the room screen opens while the chat stays
    // connected; the client would refuse a second connection and the panel would wait for ever.
    if (IsConnected() && _chatClient->UserId() == userID) {
        // Runs a copy, so a callback that assigns onConnectionCallback anew does not destroy the
        // function object being executed.
        if (auto callback = onConnectionCallback) callback();
        return;
    }
    std::string token = tokenSource ? tokenSource(userID) : std::string();
    _chatClient->Connect(AppId(), Version, {userID, token});
}

void ChatController::SubscribeToChannel(const std::string& channelName, std::function<void()> callbackSubscribe) {
    onSubscribe = std::move(callbackSubscribe);
    _chatClient->Subscribe({channelName}, -1);
}

void ChatController::PublishMessage(const std::string& channelName, const std::string& message) {
    if (!_chatClient->CanChat()) {
        Log::Warning("Chat is not connected");
        return;
    }
    _chatClient->PublishMessage(channelName, message);
}

bool ChatController::Report(const std::string& channelName, const std::string& userId, const std::string& reason) {
    if (!_chatClient->Report(channelName, userId, reason)) {
        Log::Warning("Chat is not connected");
        return false;
    }
    Log::Infof("Reported {} in {}: {}", userId, channelName, reason);
    return true;
}

// Without a connection there is nothing to end: the caller is told at once rather than never.
void ChatController::Disconnect(std::function<void()> callbackDisconnect) {
    auto state = _chatClient->State();
    if (state != ChatState::ConnectingToFrontEnd && state != ChatState::ConnectedToFrontEnd && state != ChatState::Disconnecting) {
        if (callbackDisconnect) callbackDisconnect();
        return;
    }
    // Replaces the disconnection handler set before, so a caller that ends the connection itself
    // hears of it here and the earlier handler does not run.
    onDisconnected = std::move(callbackDisconnect);
    _chatClient->Disconnect(DisconnectCause::DisconnectByClientLogic);
}

// Drops the three one-shot callbacks only: the connection, onMessageReceived and tokenSource stay
// as they are.
void ChatController::Dispose() {
    onConnectionCallback = nullptr;
    onDisconnected = nullptr;
    onSubscribe = nullptr;
}

void ChatController::OnConnected() {
    Log::Info("Chat Connected");
    if (auto callback = onConnectionCallback) callback();
}

// The one-shot callbacks are cleared before the disconnection handler runs, so a handler that
// connects again keeps the callbacks it sets.
void ChatController::OnDisconnected() {
    Log::Infof("Chat Disconnected {}", Norvane::Multiplayer::ToString(_chatClient->DisconnectedCause()));
    auto callback = std::move(onDisconnected);
    Dispose();
    if (callback) callback();
}

void ChatController::OnChatStateChange(ChatState state) { Log::Infof("OnChatStateChange {}", Norvane::Chat::ToString(state)); }

void ChatController::OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) {
    // Set before the callback runs, because the callback may ask LastSubscribeSucceeded(). An
    // empty result list counts as a refusal, and so does a single false: {true, false} gives
    // false.
    _lastSubscribeOk = !results.empty() && std::find(results.begin(), results.end(), false) == results.end();
    for (std::size_t i = 0; i < channels.size(); ++i)
        Log::Infof("Subscribed to channel {} - {}", channels[i], i < results.size() && results[i] ? "True" : "False");
    if (auto callback = onSubscribe) callback();
}

void ChatController::OnGetMessages(const std::string&, const std::vector<std::string>& senders,
                                   const std::vector<std::string>& messages) {
    // Pairs senders with messages up to the shorter list. The listener is read again for each
    // pair, so one that is replaced or cleared midway takes effect from the next message on.
    for (std::size_t i = 0; i < senders.size() && i < messages.size(); ++i)
        if (auto callback = onMessageReceived) callback(senders[i], messages[i]);
}

}  // namespace ZQ::Chat
