// A tutorial game on a headless table, on virtual time: the table records every step the game
// opens with the deal and round it came in, holds the game where the step holds it (or lets it go
// on at once), and a small player follows what each step asks for: the first card, face down in
// the second round of the first deal, truco in its third round, accept in the second deal and the
// raise in its second round.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "engine/game_ui.h"
#include "tutorial/game_controller_tutorial.h"
#include "tutorial/game_controller_tutorial_mineiro.h"
#include "tutorial/tutorial_steps.h"

namespace ZQ::Testing {

struct StepCall {
    std::string step;
    int deal = 0;
    int round = 0;
    bool operator==(const StepCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const StepCall& c) { return os << c.step << " (" << c.deal << "," << c.round << ")"; }

class RecordingTutorialTable : public HeadlessUIGame, public ITutorialSteps {
public:
    GameControllerTutorial* game = nullptr;
    std::vector<StepCall> calls;
    Continuation pending;
    bool skipped = false;
    bool holdSteps = false;  // keep continuations until the test releases them

    void DisplayPlayerHand(Player&, Continuation c) override { Held("DisplayPlayerHand", std::move(c)); }
    void ShowStep7NewRound(Player&, Continuation c) override { Held("ShowStep7NewRound", std::move(c)); }
    void ShowStep8NewRound(Player&) override { Record("ShowStep8NewRound"); }
    void ShowStep10AcceptTruco(Continuation c) override { Held("ShowStep10AcceptTruco", std::move(c)); }
    void TrucoChallengeTurn2(Player&) override { Record("TrucoChallengeTurn2"); }
    void ShowStep13(Player&, Continuation c) override { Held("ShowStep13", std::move(c)); }
    void ShowStep14(Player&) override { Record("ShowStep14"); }
    void ShowStep15(Continuation c) override { Held("ShowStep15", std::move(c)); }
    bool SkippedTutorial() const override { return skipped; }

    void Release() {
        if (auto c = std::move(pending)) {
            pending = nullptr;
            c();
        }
    }

private:
    void Record(const std::string& step) { calls.push_back({step, game->DealNumber(), game->RoundNumber()}); }
    void Held(const std::string& step, Continuation c) {
        Record(step);
        EXPECT_FALSE(pending) << "a continuation was still pending at " << step;
        pending = std::move(c);
        if (!holdSteps) _routines.NextFrame([this] { Release(); });
    }
    Core::Routines _routines;
};

class TutorialGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        Core::Random::Seed(5);
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(4, 3, DeckType::Clean, IronHandType::Visible, TableType::Alternative, false);
    }
    void TearDown() override {
        game.reset();
        tablePtr.reset();
        GameSetup::SetSaver({});
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::Scheduler::Main().Reset();
    }

    // A fresh table and game of the form; steps are held when `holdSteps`.
    void Open(GameMode form, bool holdSteps = false, bool skipped = false) {
        game.reset();
        asked.clear();
        tablePtr = std::make_unique<RecordingTutorialTable>();
        tablePtr->holdSteps = holdSteps;
        tablePtr->skipped = skipped;
        if (form == GameMode::Mineiro) game = std::make_unique<GameControllerTutorialMineiro>();
        else game = std::make_unique<GameControllerTutorial>();
        tablePtr->game = game.get();
        game->NewGame(tablePtr.get());
        game->StartGame();
    }

    Player& Human() { return *game->GetPlayerByID(0); }
    Player& Bot() { return *game->GetPlayerByID(1); }

    // One step of the follower: what the player does when it is asked something.
    void Follow() {
        Player& me = Human();
        Dealer& dealer = *game->GetDealer();
        const int deal = game->DealNumber();
        const int round = game->RoundNumber();
        switch (tablePtr->Buttons().Shown()) {
            case ShownButtons::Move:
                if (!me.CanUseCard() || dealer.GameState() != GameLogicState::WaitingPlayerMove) break;
                if (((deal == 1 && round == 3) || (deal == 2 && round == 2)) && dealer.CanAskTruco(me) && !askedThisRound(deal, round)) {
                    asked.push_back({deal, round});
                    me.AskTruco();
                    break;
                }
                me.UseCard(0, deal == 1 && round == 2);
                break;
            case ShownButtons::TrucoAnswer: me.TrucoChallengeResponse(TrucoResponse::Accept); break;
            case ShownButtons::HandOf11Answer: me.HandOf11ChallengeResponse(HandOfElevenResponse::Accept); break;
            case ShownButtons::None: break;
        }
    }

    bool PlayUntil(const std::function<bool()>& done, int maxSteps = 400000) {
        auto& s = Core::Scheduler::Main();
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Follow();
            if (!s.AdvanceToNext()) return done();
        }
        return done();
    }
    bool PlayToEnd() { return PlayUntil([this] { return tablePtr->EndScreenShown(); }); }

    RecordingTutorialTable& Table() { return *tablePtr; }

    std::unique_ptr<RecordingTutorialTable> tablePtr;
    std::unique_ptr<GameControllerTutorial> game;  // goes before the table it talks to

private:
    bool askedThisRound(int deal, int round) const {
        for (auto& a : asked)
            if (a.first == deal && a.second == round) return true;
        return false;
    }
    std::vector<std::pair<int, int>> asked;
};

}  // namespace ZQ::Testing
