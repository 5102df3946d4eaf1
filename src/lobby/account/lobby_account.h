// The account on the lobby screen: a line with the player's rating and place in the form's
// leaderboard, and two buttons, the leaderboard and the match history, whose popups it owns (a
// match of the history opens as a replay). It asks the server through the game's AccountControl
// and redraws when the answers come; it keeps the figures the profile shows (AccountStats).
#pragma once

#include <string>

#include "core/event.h"
#include "lobby/account/ui_leaderboard_popup.h"
#include "lobby/account/ui_match_history_popup.h"
#include "lobby/account/ui_match_replay_popup.h"
#include "net/controller/account_control.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ::Lobby {

class LobbyAccount {
public:
    // The line and buttons go on `screen` at `top`; the popups come with AddPopups (after the
    // screen's own, so that they show over it).
    LobbyAccount(Platform::UINode* screen, float top);
    void AddPopups(Platform::UINode* screen);

    // Follows the account for the form's lobby. Unbind lets go of it (`alive`: the control still
    // exists, so its subscription is removed).
    void Bind(Norvane::Multiplayer::AccountControl* account, const std::string& form);
    void Unbind(bool alive = true);

    void OpenLeaderboard();
    void OpenHistory();
    bool AnyPopupShown() const;

    Platform::UIText* Summary() const { return _summary; }
    UILeaderboardPopup* Leaderboard() const { return _leaderboard; }
    UIMatchHistoryPopup* History() const { return _history; }
    UIMatchReplayPopup* Replay() const { return _replay; }

private:
    void Updated(const std::string& what);
    void RefreshSummary();
    void KeepStats(const std::string& what);
    void SyncProfile();

    Norvane::Multiplayer::AccountControl* _account = nullptr;
    Core::SubscriptionId _subscription = 0;
    std::string _form;
    bool _nicknameTaken = false;
    Platform::UIText* _summary;
    Platform::UIButton *_leaderboardButton, *_historyButton;
    UILeaderboardPopup* _leaderboard = nullptr;
    UIMatchHistoryPopup* _history = nullptr;
    UIMatchReplayPopup* _replay = nullptr;
};

}  // namespace ZQ::Lobby
