/*
 * Lets the player go online or asks for an update: this build's multiplayer protocol version is
 * checked against the published one, and then either the caller's function runs or the shared
 * message popup explains. The coming-soon message uses the same popup and can itself be passed as
 * that function.
 */
#include "ui/menu/online_entry.h"

#include "app/global.h"
#include "app/global_remote_vars.h"
#include "ui/menu/links.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

bool OnlineEntry::CheckForServerLatestVersion() {
    return App::GlobalRemoteVars::IsOnlineVersionAllowed(App::Global::MULTIPLAYER_PROTOCOL_VERSION);
}

void OnlineEntry::CheckVersionThen(const std::function<void()>& goOnline) {
    if (!CheckForServerLatestVersion()) {
        UIGenericPopupMessage* popup = UIGenericPopupMessage::Instance();
        // Without a popup the refusal is silent, but goOnline still does not run.
        if (!popup) return;
        const std::string store = App::Global::GetStoreURL();
        // Without a store page the message only closes: its button cannot lead anywhere.
        popup->Show(Word("txt_multiplayer_message_update-available"), Word("txt_multiplayer_message_update-available-message"),
                    UPDATE_MESSAGE_SECONDS, store.empty() ? std::function<void()>() : [store] { Links::Open(store); });
        if (!store.empty()) popup->UpdateButtonText(Word("txt_multiplayer_message_update-available-button"));
        return;
    }
    // An empty function is accepted: the check passes and nothing follows.
    if (goOnline) goOnline();
}

void OnlineEntry::ShowComingSoon() {
    if (UIGenericPopupMessage* popup = UIGenericPopupMessage::Instance())
        popup->Show(Word("txt_menu_online_title"), Word("txt_menu_online_coming-soon"), std::function<void()>());
}

}  // namespace ZQ::UI
