#include "lobby/go_online.h"

#include "app/account_key_store.h"
#include "app/global.h"
#include "app/quillo_truco_data.h"
#include "core/log.h"
#include "lobby/connection_retry.h"
#include "lobby/lobby_settings.h"
#include "lobby/match_in_progress.h"
#include "lobby/room_checks.h"
#include "net/controller/network_controller.h"
#include "online/messages/zq_player_properties.h"
#include "ui/scene_loader.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using Core::Log;
using ZQ::Multiplayer::Messages::ZQPlayerProperties;

namespace {

// Static because it must outlive the GoOnline call that starts it, and so that its running flag
// covers the whole program.
ConnectionRetry& Retry() {
    static ConnectionRetry retry;
    return retry;
}

// The controllers go in the reverse order of their creation, before the menu is told.
void BackToMenu(const std::function<void()>& onBackToMenu) {
    App::Global::DeleteChatController();
    App::Global::DeleteNetworkController();
    if (onBackToMenu) onBackToMenu();
}

}  // namespace

bool GoingOnline() { return Retry().Running(); }

void GoOnline(GameMode form, std::function<void()> onBackToMenu) {
    if (GoingOnline()) return;
    auto* popup = UI::UIGenericPopupMessage::Instance();
    const auto& profile = QuilloTruco::Data::QuilloTruco_Data::LocalPlayer();
    auto nickname = RoomChecks::CleanNickname(profile.NickName());
    if (!nickname) {
        Log::Warning("The nickname cannot go online as it is");
        if (popup)
            popup->Show(UI::Word("txt_lobby_nickname_title"),
                        UI::WordFormat("txt_lobby_nickname_error", {std::to_string(RoomChecks::NICKNAME_MIN_CHARS)}), std::function<void()>());
        return;
    }
    // A match this player had to leave when the game closed: back as the same player, in the lobby
    // of its form, where its room waits as "Match in progress".
    const auto unfinished = MatchInProgress::Load();
    if (unfinished) form = static_cast<GameMode>(unfinished->form);
    GameSetup::SetGameMode(form);
    auto& network = App::Global::CreateNetworkController();
    App::Global::CreateChatController();
    if (unfinished) network.Client().ClaimIdentity({unfinished->userId, unfinished->token});
    // What the other players see: the cleaned name, in the room and in the published profile.
    QuilloTruco::Data::PlayerProfile published(profile.UserId(), *nickname, profile.Avatar());
    published.SetCustomProfile(profile.IsCustomProfile());
    network.Client().SetNickName(*nickname);
    // The account: its key is made on the first time online and signs in on every connection.
    network.AccountControl();
    network.Client().OpSignIn(App::AccountKeyStore::LocalKey());
    network.SetPlayerCustomProperties(ZQPlayerProperties::PLAYER_PROFILE, published.ToJson());

    if (popup)
        popup->Show(UI::Word("txt_multiplayer_message_connecting"), UI::WordFormat("txt_multiplayer_message_connecting_message", {"1"}),
                    [onBackToMenu] {
                        Retry().Cancel();
                        BackToMenu(onBackToMenu);
                    });
    Retry().onAttempt = [](int attempt) {
        if (UI::UIGenericPopupMessage::Exists())
            UI::UIGenericPopupMessage::Instance()->UpdateText(
                UI::WordFormat(ConnectionRetry::AttemptTextKey(attempt), {std::to_string(attempt)}));
    };
    Retry().Start(network, [onBackToMenu](bool ok) {
        auto* message = UI::UIGenericPopupMessage::Instance();
        if (!ok) {
            // Over the menu, for a few seconds (or until closed).
            if (message)
                message->Show(UI::Word("txt_multiplayer_message_error"), UI::Word("txt_multiplayer_message_error_message"),
                              LobbySettings::Current().messageSeconds, std::function<void()>());
            return BackToMenu(onBackToMenu);
        }
        if (message) message->Hide();
        // The server no longer knew the player of that match: there is nothing to come back to.
        auto* connected = App::Global::networkController();
        if (auto kept = MatchInProgress::Load(); kept && connected && kept->userId != connected->Client().UserId()) MatchInProgress::Clear();
        UI::SceneLoader::Load(ZQ_Scenes::LOBBY_MULTIPLAYER, nullptr);
    });
}

}  // namespace ZQ::Lobby
