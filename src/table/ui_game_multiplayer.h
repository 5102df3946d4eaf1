// The table screen of an online match. It is the offline table with the online parts added: when
// shown it starts the music, hosts the room's chat and reports ready; the match is seated and
// started only when the room's first game set-up arrives (every client then has the same seats,
// each with its player's published name and avatar). It shows every seat's decision timer, the
// connection-issue message (with the updating-match state), a notice when a bot takes the seat of
// a player who left and when the player takes it back, the partner-signal menu (only with a
// partner at the table) and the online end screen: play again in the same room, or leave to the
// lobby. The match's logic is the online match's own MultiplayerTable; this screen is its look.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/match/multiplayer_table.h"
#include "online/match/online_table_ui.h"
#include "table/ui_game.h"

namespace ZQ::Multiplayer {
class ZQGameNetworkController;
}

namespace ZQ::Chat {
class UIPlayerMenu;
}

namespace ZQ::Table {

class UIEndGameMultiplayer;

class UIGameMultiplayer : public UIGame, public Multiplayer::IOnlineTableUI {
public:
    static constexpr const char* KEY_BOT_TOOK_SEAT = "txt_game_online_bot-took-seat";
    static constexpr const char* KEY_SEAT_GIVEN_BACK = "txt_game_online_seat-back";
    static constexpr const char* KEY_SIGNALS = "txt_game_online_signals";
    static constexpr float NOTICE_SECONDS = 3.0f;

    UIGameMultiplayer(Multiplayer::ZQGameNetworkController& network, Multiplayer::GameSettingsMultiplayer settings);
    ~UIGameMultiplayer() override;

    // Replaced steps of the offline table.
    void OnInitialize() override;
    void LogEvent() override;
    void Setup() override;
    void StartGame() override {}  // the room's game set-up starts the match
    void Dispose() override;
    void ArrangeTable(Layout::TableShape shape) override;
    // Added steps.
    virtual void SendReadyMessage();
    virtual void NetworkSetupGame(const Multiplayer::Messages::RoomTeamListProp& roomTeamListProp);

    // IOnlineTableUI.
    void ShowSeatTimer(int seatId, float elapsed, float total) override;
    void HideSeatTimer(int seatId) override;
    void ShowConnectionPopup(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose) override;
    void HideConnectionPopup() override;
    void SetLocalControlsActive(bool active) override;
    void SetChatButton(bool shown, bool interactable) override;
    void ReconnectChat() override;
    void ResetTableForUpdate() override;
    void ShowVira(const Card& vira) override;
    void ShowSeatHand(int seatId, const std::vector<Card>& cards, bool faceUp) override;
    void ShowTeamProfiles(const std::vector<SeatProfile>& profiles) override;
    void EnablePlayAgain(bool enabled) override;

    // Ends the match's logic while the panels it talks to still exist (the scene's last step).
    void ReleaseMatch();

    Multiplayer::MultiplayerTable& Logic() { return *_logic; }
    UIEndGameMultiplayer* OnlineEndScreen() const { return _onlineEnd; }
    Platform::UIButton* SignalsButton() const { return _signalsButton; }
    // Over the form's logo where the server deals: says so, or that a deal failed its check.
    Platform::UIText* DealtByLabel() const { return _dealtBy; }
    // Another player's panel opens what this player may do about it (mute, report).
    void OpenPlayerMenu(int seatId);
    Chat::UIPlayerMenu* PlayerMenu() const { return _playerMenu; }
    bool ConnectionPopupShown() const { return _popupShown; }
    bool LocalControlsActive() const { return _controlsActive; }

    // Where the table goes: back to the room after "play again", and out of the match (to the
    // lobby while connected, else to the main menu). The program's wiring sets them.
    std::function<void()> onBackToRoom;
    std::function<void(bool toLobby)> onLeftMatch;

private:
    void BuildOnlineControls();
    void ConnectEndScreen();
    void ShowWhoDeals();
    void OfferPlayerMenus();
    UIGamePlayer* LocalPanel() const;

    Multiplayer::ZQGameNetworkController& _network;
    std::unique_ptr<Multiplayer::MultiplayerTable> _logic;
    UIEndGameMultiplayer* _onlineEnd = nullptr;
    Platform::UIButton* _signalsButton = nullptr;
    Platform::UIText* _dealtBy = nullptr;
    Chat::UIPlayerMenu* _playerMenu = nullptr;
    std::map<int, std::string> _playerNames;  // each seat's player, as seated or last given back
    bool _readySent = false;
    bool _popupShown = false;
    bool _controlsActive = true;
};

}  // namespace ZQ::Table
