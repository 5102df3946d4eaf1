// The process-wide network and chat controllers of online play: created when the player goes
// online from the main menu, deleted when the main menu opens again, serviced once per frame.
// The chat controller proves its user id with the realtime client's secret for that id. The app's
// Global hands these on; the frame loop calls Update.
#pragma once

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Chat {

class ChatController;

class GlobalNetwork {
public:
    // Each creates its controller when there is none and gives the one that exists.
    static Norvane::Multiplayer::NetworkController& CreateNetworkController();
    static void DeleteNetworkController();
    static ChatController& CreateChatController();
    static void DeleteChatController();
    // The controllers that exist, or null.
    static Norvane::Multiplayer::NetworkController* networkController();
    static ChatController* chatController();

    // The per-frame step of whichever controllers exist.
    static void Update();
};

}  // namespace ZQ::Chat
