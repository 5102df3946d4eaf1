// A real table in a chosen state for the bots' decisions: a dealer that has dealt and played its way
// to the wanted round, then the bot's hand, the cards on the table, earlier round results, the truco
// flag and the set scores laid down by hand. The Mineiro rules are used because their manilhas are
// fixed cards, so a card's strength does not depend on the vira that happened to be turned.
//
// Strengths under Mineiro (rank / chance), clean deck (10 values):
//   Q 1/.1  J 2/.2  K 3/.3  A 4/.4  2 5/.5  3 6/.6  D7 7/.7  SA 8/.8  H7 9/.9  C4 10/1.0
// dirty deck (14 values):
//   4 1/.071  5 2/.143  6 3/.214  7 4/.286  Q 5/.357  J 6/.429  K 7/.5  A 8/.571  2 9/.643
//   3 10/.714  D7 11/.786  SA 12/.857  H7 13/.929  C4 14/1.0
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "table_harness.h"

namespace ZQ::Testing {

// "SA" is the ace of spades, "H10" the ten of hearts, "#0" the face-down card.
inline Card C(const std::string& name) { return Card::FromName(name); }

constexpr DeckType CLEAN = DeckType::Clean;
constexpr DeckType DIRTY = DeckType::Dirty;

inline std::vector<Card> Cards(const std::vector<std::string>& names) {
    std::vector<Card> cards;
    for (const auto& n : names) cards.push_back(C(n));
    return cards;
}

struct Scenario {
    int seats = 2;
    int round = 0;                      // 0 first, 1 second, 2 third
    DeckType rules = DeckType::Clean;   // the rules record the table plays with
    DeckType selected = DeckType::Clean;  // the match option the bots read for their threshold
    int bot = 0;                        // even seats are team A, odd seats team B
    std::vector<std::string> hand{};
    std::vector<std::pair<int, std::string>> table{};  // (seat, card) in the order played
    std::vector<RoundResult> results{};  // earlier rounds' results, first round first
    bool truco = false;
    IronHandType ironHand = IronHandType::Visible;
    bool bothOnHandOfEleven = false;  // both set scores one step short of the set
};

class AITable {
public:
    explicit AITable(const Scenario& s, std::uint64_t seed = 5) {
        Core::Scheduler::Main().Reset();
        Core::Random::ClearScript();
        Core::Random::Seed(seed);
        _savedDeck = GameSetup::SelectedDeck;
        GameSetup::SelectedDeck = s.selected;
        _table = std::make_unique<TableHarness>(s.seats, TableHarness::LoadSettings(GameMode::Mineiro, s.rules, s.seats),
                                                TableHarness::Control::Manual, s.ironHand);
        _table->Start(1);
        _table->RunUntilIdle();
        PlayUpToRound(s.round);
        Lay(s);
    }
    ~AITable() {
        _table.reset();
        Core::Random::ClearScript();
        Core::Scheduler::Main().Reset();
        GameSetup::SelectedDeck = _savedDeck;
    }
    AITable(const AITable&) = delete;
    AITable& operator=(const AITable&) = delete;

    IGameHost& Host() { return *_table; }
    Dealer& GetDealer() { return _table->GetDealerRef(); }
    Player& Seat(int id) { return _table->Seat(id); }
    TableHarness& Harness() { return *_table; }

    // Puts a card on the current round's table where the dealer would: before the first card it
    // ranks at least as high as.
    void Put(int seat, const Card& card) {
        auto round = GetDealer().CurrentRound();
        const Rules& rules = _table->GameRules();
        const auto& cards = round->RoundCards();
        int at = static_cast<int>(cards.size());
        for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
            if (rules.IsCardStrongest(GetDealer().Vira(), card, cards[i].GetCard())) {
                at = i;
                break;
            }
        }
        round->InsertPlayerCard(at, RoundCard(seat, card));
    }

private:
    // Plays whole rounds with every seat's first card: team A takes the first round and team B the
    // second, so the turn is still open in the third.
    void PlayUpToRound(int round) {
        if (round == 0) return;
        for (Player* p : _table->Players()) {
            p->DrawCards((p->SeatId() % 2 == 0) ? Cards({"C4", "DQ", "DJ"}) : Cards({"SQ", "H7", "SJ"}));
        }
        Dealer& d = GetDealer();
        for (int guard = 0; guard < 64 && d.CurrentRoundIndex() < round + 1; ++guard) {
            d.CurrentPlayer()->UseCard(0, false);
            _table->RunUntilIdle();
        }
        ASSERT_EQ(d.CurrentRoundIndex(), round + 1) << "the table did not reach the wanted round";
        ASSERT_TRUE(d.CurrentRound()->RoundCards().empty());
    }

    void Lay(const Scenario& s) {
        Dealer& d = GetDealer();
        auto turn = d.CurrentTurn();
        for (std::size_t i = 0; i < s.results.size() && i < turn->Rounds().size(); ++i) {
            turn->Rounds()[i]->SetResult(s.results[i]);
        }
        turn->_trucoState = s.truco ? TrucoState::TeamB_Asked : TrucoState::None;
        Seat(s.bot).DrawCards(Cards(s.hand));
        for (const auto& [seat, card] : s.table) Put(seat, C(card));
        if (s.bothOnHandOfEleven) {
            const int score = _table->Settings().HandOf11Value();
            auto set = d.CurrentSet();
            auto past = std::make_shared<Turn>();
            past->_teamAPoints = score;
            past->_teamBPoints = score;
            set->_turns.insert(set->_turns.begin(), past);
            set->UpdateTeamsScore();
        }
    }

    std::unique_ptr<TableHarness> _table;
    DeckType _savedDeck = DeckType::Clean;
};

// Scripts the coins a decision will draw, followed by one sentinel, so a test can prove that exactly
// the scripted coins were used: DrawsUsedExactly() is true only when the sentinel alone is left.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<float> draws) {
        draws.push_back(SENTINEL);
        Core::Random::Script(std::move(draws));
    }
    static bool DrawsUsedExactly() { return Core::Random::ScriptRemaining() == 1; }
    static constexpr float SENTINEL = 0.123456f;
};

// Writes the bots' lines during a test and keeps them off the console.
class BotLog {
public:
    BotLog() {
        Core::Log::SetDebugEnabled(true);
        Core::Log::SetConsoleEnabled(false);
    }
    ~BotLog() {
        Core::Log::SetConsoleEnabled(true);
        Core::Log::SetDebugEnabled(_wasDebug);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& l : _capture.Lines()) {
            if (l.level == Core::LogLevel::Debug) lines.push_back(l.text);
        }
        return lines;
    }

private:
    bool _wasDebug = Core::Log::IsDebugBuild();
    Core::LogCapture _capture;
};

}  // namespace ZQ::Testing
