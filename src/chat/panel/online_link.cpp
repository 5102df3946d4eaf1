/*
 * Builds the game's link from four functions that look up the controllers and the panel at each
 * call, storing no pointer.
 */
#include "chat/panel/online_link.h"

#include "chat/controller/global_network.h"
#include "chat/panel/ui_chat.h"

namespace ZQ::Chat {

OnlineLink OnlineLink::Game() {
    return {[] { return GlobalNetwork::networkController(); }, [] { return GlobalNetwork::chatController(); },
            [] { return &UIChat::Instance(); }, [] { return UIChat::Exists() ? &UIChat::Instance() : nullptr; }};
}

}  // namespace ZQ::Chat
