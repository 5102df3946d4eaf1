/*
 * Holds the single network controller and the single chat controller in function-local statics and
 * hands them out. Creating is lazy and repeatable, deleting empties the holder, and the getters
 * give null while it is empty. The two meet in RealtimeToken, which the chat controller calls when
 * it connects, so the realtime client must hold its token for that user id by then or the chat
 * gets an empty one.
 */
#include "chat/controller/global_network.h"

#include <memory>

#include "app/global.h"
#include "chat/controller/chat_controller.h"
#include "net/controller/network_controller.h"

namespace ZQ::Chat {

using Norvane::Multiplayer::NetworkController;

namespace {
std::unique_ptr<NetworkController>& Network() {
    static std::unique_ptr<NetworkController> held;
    return held;
}
std::unique_ptr<ChatController>& ChatHeld() {
    static std::unique_ptr<ChatController> held;
    return held;
}

// The realtime client's token, only for the user id it was given with.
std::string RealtimeToken(const std::string& userId) {
    auto& network = Network();
    if (!network) return {};
    auto& auth = network->Client().AuthValues();
    return auth.UserId == userId ? auth.Token : std::string();
}
}  // namespace

NetworkController& GlobalNetwork::CreateNetworkController() {
    if (!Network()) Network() = std::make_unique<NetworkController>();
    return *Network();
}

void GlobalNetwork::DeleteNetworkController() { Network().reset(); }

ChatController& GlobalNetwork::CreateChatController() {
    if (!ChatHeld()) {
        ChatHeld() = std::make_unique<ChatController>();
        // Set once, at creation. The function looks the network controller up at each call, so
        // deleting and creating that one again needs no new wiring here.
        ChatHeld()->tokenSource = RealtimeToken;
    }
    return *ChatHeld();
}

// Destroys the controller, so references and pointers handed out earlier must not be used
// afterwards; ask chatController() again.
void GlobalNetwork::DeleteChatController() { ChatHeld().reset(); }

NetworkController* GlobalNetwork::networkController() { return Network().get(); }
ChatController* GlobalNetwork::chatController() { return ChatHeld().get(); }

void GlobalNetwork::Update() {
    if (Network()) Network()->Update();
    if (ChatHeld()) ChatHeld()->Update();
}

}  // namespace ZQ::Chat

// The app's Global hands the controllers on to every layer above it.
namespace ZQ::App {

Norvane::Multiplayer::NetworkController& Global::CreateNetworkController() { return Chat::GlobalNetwork::CreateNetworkController(); }
void Global::DeleteNetworkController() { Chat::GlobalNetwork::DeleteNetworkController(); }
Chat::ChatController& Global::CreateChatController() { return Chat::GlobalNetwork::CreateChatController(); }
void Global::DeleteChatController() { Chat::GlobalNetwork::DeleteChatController(); }
Norvane::Multiplayer::NetworkController* Global::networkController() { return Chat::GlobalNetwork::networkController(); }
Chat::ChatController* Global::chatController() { return Chat::GlobalNetwork::chatController(); }

}  // namespace ZQ::App
