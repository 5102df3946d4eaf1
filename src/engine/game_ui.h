// What the game controller asks of the table screen: seat panels, the local buttons, and the
// animations it waits for (the deal, the end of a round, the victory of a table card, the end of a
// turn), the score and stake displays, the set result and the end screen. The client's table screen
// implements it; HeadlessUIGame finishes every animation on the next tick of the scheduler (no time
// passes), which is also what keeps the dealer's steps from running inside one another.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/routines.h"
#include "engine/action_buttons.h"
#include "engine/match_enums.h"
#include "engine/player_ui.h"
#include "engine/team_vote.h"

namespace ZQ {

class GameSet;
class Round;

class IUIGame {
public:
    using Done = std::function<void()>;
    virtual ~IUIGame() = default;

    virtual IPlayerUI* SpawnPlayerUI(int totalPlayers, bool isHuman, bool showEmojis) = 0;
    virtual IActionButtons* ActionButtons() = 0;
    virtual void SetLocalTeam(TeamsName team) = 0;

    virtual void PlayNewTurnAnimation(Done done) = 0;
    virtual void NewRoundStep() = 0;
    virtual void PlayEndRoundAnimation(Done done) = 0;
    virtual void MarkRound(int roundIndex, const Round& round, const std::vector<int>& winners) = 0;
    virtual void PlayVictoryAnimation(int seatId, Done done) = 0;
    virtual void PlayEndTurnAnimation(Done done) = 0;
    virtual void ShowScores(const GameSet& set) = 0;
    virtual void ShowTurnValue(int value) = 0;
    virtual void UpdateSet(int setIndex, const GameSet& set) = 0;
    virtual void ShowEndScreen(TeamsName winner, bool localTeamWon) = 0;
    // A team's answer to a challenge was settled; the table may say why it went as it did.
    virtual void ShowTeamVote(const TeamVote&) {}
    virtual void ResetEndScreen() = 0;
    virtual void Dispose() = 0;
};

class HeadlessUIGame : public IUIGame {
public:
    IPlayerUI* SpawnPlayerUI(int, bool, bool) override {
        _panels.push_back(std::make_unique<HeadlessPlayerUI>());
        return _panels.back().get();
    }
    IActionButtons* ActionButtons() override { return &_buttons; }
    void SetLocalTeam(TeamsName team) override { _localTeam = team; }

    void PlayNewTurnAnimation(Done done) override { Finish(std::move(done)); }
    void NewRoundStep() override {}
    void PlayEndRoundAnimation(Done done) override {
        for (auto& p : _panels) p->ClearTableCard();
        Finish(std::move(done));
    }
    void MarkRound(int, const Round&, const std::vector<int>&) override {}
    void PlayVictoryAnimation(int, Done done) override { Finish(std::move(done)); }
    void PlayEndTurnAnimation(Done done) override { Finish(std::move(done)); }
    void ShowScores(const GameSet&) override {}
    void ShowTurnValue(int value) override { _turnValue = value; }
    void UpdateSet(int, const GameSet&) override {}
    void ShowEndScreen(TeamsName winner, bool localTeamWon) override {
        _ended = true;
        _winner = winner;
        _localTeamWon = localTeamWon;
    }
    void ResetEndScreen() override { _ended = false; }
    void Dispose() override { _routines.StopAll(); }

    bool EndScreenShown() const { return _ended; }
    TeamsName Winner() const { return _winner; }
    bool LocalTeamWon() const { return _localTeamWon; }
    int TurnValue() const { return _turnValue; }
    HeadlessActionButtons& Buttons() { return _buttons; }
    HeadlessPlayerUI& Panel(int index) { return *_panels.at(index); }

protected:
    void Finish(Done done) {
        if (done) _routines.NextFrame(std::move(done));
    }

private:
    std::vector<std::unique_ptr<HeadlessPlayerUI>> _panels;
    HeadlessActionButtons _buttons;
    Core::Routines _routines;
    TeamsName _localTeam = TeamsName::A;
    TeamsName _winner = TeamsName::None;
    bool _ended = false;
    bool _localTeamWon = false;
    int _turnValue = 0;
};

}  // namespace ZQ
