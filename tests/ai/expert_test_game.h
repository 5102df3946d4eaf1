// A headless offline match for the expert bot's tests: every seat's controller is made by a function
// the test gives (a default bot, an expert, a random player), the dealer can be watched and its
// vira changed, and the match runs on virtual time to its end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ai/expert/expert_brain.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/dealer.h"
#include "game/game_controller.h"

namespace ZQ::Testing {

// A dealer whose turn can be watched right after the deal, and whose vira a test may swap.
class WatchedDealer : public Dealer {
public:
    using Dealer::Dealer;
    std::function<void()> onShuffled;  // the deck is shuffled, nothing dealt yet
    std::function<void()> onDealt;     // hands and vira dealt, the turn's starter set
    void ShuffleDeck() override {
        Dealer::ShuffleDeck();
        if (onShuffled) onShuffled();
    }
    void SetNextPlayerToStart() override {
        Dealer::SetNextPlayerToStart();
        if (onDealt) onDealt();
    }
    void SetVira(const Card& vira) { _vira = vira; }
};

class ExpertTestGame : public GameController {
public:
    using MakeController = std::function<std::unique_ptr<PlayerController>(GameController&, Seat&)>;
    explicit ExpertTestGame(MakeController make) : _make(std::move(make)) {}

    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override { return _make(*this, seat); }
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override { return _make(*this, seat); }
    void SetupDealer() override { _dealer = std::make_unique<WatchedDealer>(*this); }
    WatchedDealer& Watched() { return static_cast<WatchedDealer&>(*_dealer); }

    // Sets the match up (the options in GameSetup) without starting it.
    bool Open(HeadlessUIGame& table) {
        NewGame(&table);
        return GetDealer() != nullptr;
    }
    // Runs the started match to its end screen; false when it got stuck.
    static bool RunToEnd(HeadlessUIGame& table, int maxSteps = 400000) {
        auto& scheduler = Core::Scheduler::Main();
        for (int i = 0; i < maxSteps && !table.EndScreenShown(); ++i) {
            if (!scheduler.AdvanceToNext()) break;
        }
        return table.EndScreenShown();
    }

private:
    MakeController _make;
};

// The match options a test plays with.
struct MatchForm {
    GameMode mode = GameMode::Paulista;
    DeckType deck = DeckType::Clean;
    int seats = 2;
    int sets = 1;
    IronHandType ironHand = IronHandType::Visible;

    void Choose() const {
        GameSetup::GameMode = mode;
        GameSetup::RegisterSettings(seats, sets, deck, ironHand, TableType::Classic, false);
    }
};

// Whole matches with expert seats: a small search (these tests look at what is chosen and how, not
// how well), fresh virtual time, and the default match options put back afterwards.
template <class Param>
class ExpertMatchTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        _saved = Expert::ExpertBrain::Budget();
        Expert::ExpertBrain::Budget() = Expert::SearchBudget{300, 16, 40};
    }
    void TearDown() override {
        Expert::ExpertBrain::Budget() = _saved;
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::Scheduler::Main().Reset();
    }

private:
    Expert::SearchBudget _saved;
};

}  // namespace ZQ::Testing
