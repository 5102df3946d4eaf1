// Which network controller, chat controller and chat panel a screen talks to. The game has one of
// each (made when the player goes online, reached through Global); tests give each simulated
// player its own, so several rooms' worth of screens can run side by side in one process. Each is
// asked for at the moment of use, since the game's controllers come and go.
#pragma once

#include <functional>

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Chat {

class ChatController;
class UIChat;

struct OnlineLink {
    std::function<Norvane::Multiplayer::NetworkController*()> network;
    std::function<ChatController*()> chat;
    // The chat panel, made on first use; may be empty where no panel is wanted.
    std::function<UIChat*()> panel;
    // The chat panel when one exists, without making one.
    std::function<UIChat*()> existingPanel;

    Norvane::Multiplayer::NetworkController* Network() const { return network ? network() : nullptr; }
    ChatController* Chat() const { return chat ? chat() : nullptr; }
    UIChat* Panel() const { return panel ? panel() : nullptr; }
    UIChat* ExistingPanel() const { return existingPanel ? existingPanel() : nullptr; }

    // The game's own: the controllers of GlobalNetwork and UIChat::Instance().
    static OnlineLink Game();
};

}  // namespace ZQ::Chat
