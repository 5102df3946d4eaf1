// The score panel across the top of the table: both teams' set scores labelled "Us" (always on the
// left) and "Them" in the team colours, the stake of the turn, one mark per round of the turn and one mark per set of
// the match (as many shown as the match has sets), and the chat button of online matches. The game
// controller and the table screen drive it; it holds no match state of its own beyond what it shows.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/game_set.h"
#include "engine/game_settings.h"
#include "engine/round.h"
#include "platform/ui_button.h"
#include "table/ui_game_info_team_score.h"
#include "table/ui_game_info_toggle_round.h"

namespace ZQ::Table {

class UIGameInfo : public Platform::UINode {
public:
    static constexpr float PREFERRED_HEIGHT = 250.0f;
    static constexpr int ROUND_MARKS = 3;
    static constexpr int SET_MARKS = 5;
    static constexpr const char* KEY_STAKE = "txt_game_info_stake";
    static constexpr const char* KEY_ROUNDS = "txt_game_info_rounds";
    static constexpr const char* KEY_SETS = "txt_game_info_sets";

    // Anchored across the top of its parent, at the same height on every screen shape.
    UIGameInfo();

    // The rules record whose first stake a new turn shows; loaded from the match options when
    // never given.
    void SetGameSettings(const GameSettings& settings);

    void NewGame();
    void NewTurn();
    void SetTeamsScore(TeamsName playerTeam);
    void ResetSetToggles();
    void ResetRoundToggles();
    void UpdateSet(int currentSet, const GameSet& gameSet);
    // Fills the set's mark in its winner's colour, leaving the scores (the set that ends the match).
    void MarkSet(int currentSet, const GameSet& gameSet);
    void UpdateRound(int currentRound, const Round& round);
    void UpdateScores(const GameSet& currSet);
    void UpdateTurnValue(int value);
    void ShowChatButton();
    void ClickOpenChat();

    Platform::UIText* TurnValue() const { return _turnValue; }
    Platform::UIButton* ChatButton() const { return _chatButton; }
    // Shown on the chat button while messages wait unread.
    void SetChatUnread(bool unread);
    bool ChatUnread() const;
    // Opens the chat panel (set by the online table).
    std::function<void()> CallbackOpenChat;

    UITeamScore& TeamAScore() const { return *_teamAScore; }
    UITeamScore& TeamBScore() const { return *_teamBScore; }
    UIToggleRound& RoundMark(int i) const { return *_roundsToggle.at(i); }
    UIToggleRound& SetMark(int i) const { return *_setsToggle.at(i); }

private:
    void BuildCentre();
    void PlaceBoxes(TeamsName playerTeam);
    Platform::Color TeamColor(TeamsName team) const;

    UITeamScore* _teamAScore;
    UITeamScore* _teamBScore;
    std::array<UIToggleRound*, ROUND_MARKS> _roundsToggle{};
    std::vector<UIToggleRound*> _setsToggle;
    Platform::UIText* _turnValue = nullptr;
    Platform::UIButton* _chatButton;
    Platform::UIImage* _chatUnread;
    TeamsName _localTeam = TeamsName::A;
    int _firstStake = 1;
    int _setPoints = 0;
    bool _hasSettings = false;
};

}  // namespace ZQ::Table
