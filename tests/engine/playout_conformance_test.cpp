// Random playouts of whole matches in every form, deck, seat count, set count and iron-hand mode:
// every seat picks uniformly among the actions open to it (each card, face up or down when it may
// hide, truco when it may ask, folding; each answer to a challenge), and after every action the
// table is checked: every card of the deck is in exactly one place, scores grow only by the stake
// of a finished turn, each seat plays one card per move and only when asked, and the match ends.
//
// The count is kept small for the everyday suite; QUILLO_PLAYOUTS=<matches> runs more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "engine/game_setup.h"
#include "every_form.h"
#include "table_harness.h"

namespace ZQ {
namespace {

using Testing::Describe;
using Testing::EveryForm;
using Testing::Form;
using Testing::PlayoutCount;
using Testing::TableHarness;

// Watches one match: the checks run after every action a seat takes and at the dealer's steps.
class Referee {
public:
    explicit Referee(std::string match) : _match(std::move(match)) {}

    // The seats are made with the referee, so the table comes after them.
    void Attach(TableHarness& table) {
        _table = &table;
        Dealer& d = table.GetDealerRef();
        d.CallbackPlayerStartMove.Add([this](Player& p) { MoveAsked(p); });
        d.CallbackNewTurn.Add([this] { TurnStarts(); });
        d.CallbackPlayersReset.Add([this] { TurnEnds(); });
        d.CallbackUpdateRoundResult.Add([this](int, Round& r, const std::vector<int>&) { RoundEnds(r); });
        d.CallbackEndSet.Add([this](int, GameSet& set) { SetEnds(set); });
        d.CallbackGameEnd.Add([this] { SetEnds(*_table->GetDealerRef().CurrentSet()); });
    }

    bool Failed() const { return !_failure.empty(); }
    const std::string& Failure() const { return _failure; }
    int Actions() const { return _actions; }
    int Turns() const { return _turns; }
    int SetsEnded() const { return _setsEnded; }
    // How often each kind of action was taken, so the test can tell every kind was reached.
    std::map<std::string, int>& Taken() { return _taken; }

    void Fail(const std::string& what) {
        if (_failure.empty()) _failure = _match + ": " + what;
    }
    void Check(bool ok, const std::string& what) {
        if (!ok) Fail(what);
    }

    // Before a card leaves a hand: the seat's turn, its first card of this move and of this round.
    void BeforeCard(const Player& seat, bool hidden) {
        Dealer& d = _table->GetDealerRef();
        Check(seat.IsMyTurn() && d.CurrentPlayerTurn() == seat.SeatId(), "a card from a seat whose turn it is not");
        Check(++_cardsThisMove == 1, "two cards in one move");
        if (const Round* round = d.CurrentRound()) {
            for (const auto& rc : round->RoundCards()) Check(rc.PlayerSeatId() != seat.SeatId(), "a second card in one round");
        }
        _hidden += hidden ? 1 : 0;
    }

    // After every action: each card of the deck is in exactly one place, the face-down ones on the
    // table being the ones played face down.
    void AfterAction() {
        ++_actions;
        Dealer& d = _table->GetDealerRef();
        const auto& deck = _table->GameDeck().CurrentDeck();
        std::map<std::string, int> seen;
        int count = 0, hidden = 0;
        auto place = [&](const Card& c) {
            ++count;
            if (c.IsHidden()) {
                ++hidden;
                return;
            }
            Check(std::find(deck.begin(), deck.end(), c) != deck.end(), "a card not in the deck: " + c.Name());
            if (++seen[c.Name()] > 1) Fail("a card in two places: " + c.Name());
        };
        for (Player* p : _table->Players()) {
            for (const Card& c : p->Hand().Cards()) place(c);
        }
        for (const auto& round : d.Rounds()) {
            for (const auto& rc : round->RoundCards()) place(rc.GetCard());
        }
        if (!d.Vira().IsEmpty()) place(d.Vira());
        for (const Card& c : _table->GameDeck().ShuffledDeck()) place(c);
        Check(count == static_cast<int>(deck.size()),
              "cards not conserved: " + std::to_string(count) + " of " + std::to_string(deck.size()));
        Check(hidden == _hidden, "the face-down cards on the table are not the ones played face down");
    }

private:
    // The dealer asks a seat to move: the seat whose turn it is.
    void MoveAsked(Player& seat) {
        Check(_table->GetDealerRef().CurrentPlayerTurn() == seat.SeatId(), "seat " + std::to_string(seat.SeatId()) + " asked out of turn");
        _cardsThisMove = 0;
    }

    void TurnStarts() {
        GameSet* set = _table->GetDealerRef().CurrentSet();
        _set = set;
        _scoreA = set ? set->Team_A_Score() : 0;
        _scoreB = set ? set->Team_B_Score() : 0;
        _hidden = 0;
        ++_turns;
    }

    // Exactly the winner's score grows, by the stake of the turn, which is a step of the ladder.
    void TurnEnds() {
        Dealer& d = _table->GetDealerRef();
        GameSet* set = d.CurrentSet();
        Turn* turn = d.CurrentTurn();
        if (!set || !turn || set != _set) return Fail("a turn ended in another set than it began");
        const int stake = turn->TurnPoints();
        const auto& ladder = _table->Settings().TrucoPoints();
        Check(std::find(ladder.begin(), ladder.end(), stake) != ladder.end(), "a stake off the ladder");
        const int da = set->Team_A_Score() - _scoreA, db = set->Team_B_Score() - _scoreB;
        Check((da == stake && db == 0) || (db == stake && da == 0), "scores moved by " + std::to_string(da) + " and " +
                                                                        std::to_string(db) + " for a stake of " + std::to_string(stake));
    }

    // A round is decided with one card from every seat.
    void RoundEnds(const Round& round) {
        std::vector<int> seats;
        for (const auto& rc : round.RoundCards()) seats.push_back(rc.PlayerSeatId());
        std::sort(seats.begin(), seats.end());
        Check(std::adjacent_find(seats.begin(), seats.end()) == seats.end(), "a seat with two cards in a round");
        Check(seats.size() == _table->Players().size(), "a round decided before every seat played");
    }

    // One team reaches the set points, the other does not.
    void SetEnds(const GameSet& set) {
        const int max = _table->Settings().MaxSetPoints();
        const bool a = set.Team_A_Score() >= max, b = set.Team_B_Score() >= max;
        Check(a != b, "a set ended at " + std::to_string(set.Team_A_Score()) + " to " + std::to_string(set.Team_B_Score()));
        ++_setsEnded;
    }

    TableHarness* _table = nullptr;
    std::string _match;
    std::string _failure;
    GameSet* _set = nullptr;
    int _scoreA = 0, _scoreB = 0;
    int _hidden = 0;
    int _cardsThisMove = 0;
    int _actions = 0;
    int _turns = 0;
    int _setsEnded = 0;
    std::map<std::string, int> _taken;
};

// Picks uniformly among the actions open to its seat, a moment after it is asked.
class UniformController : public PlayerController {
public:
    UniformController(IGameHost& host, ZQ::Seat& seat, Referee& referee) : PlayerController(host, seat), _referee(referee) {}

    void InitializeMyMove() override {
        _routines.StopAll();
        _routines.Delay(0.1f, [this] { Move(); });
    }
    void ResumeMyMove() override {
        if (_player->IsMyTurn()) InitializeMyMove();
    }
    void PauseMyMove() override { _routines.StopAll(); }
    void StartTrucoChallengeReceivedRoutine(bool canRaise) override {
        _routines.Delay(0.1f, [this, canRaise] {
            const int n = canRaise ? 3 : 2;
            const auto answer = static_cast<TrucoResponse>(Core::Random::Range(0, n));  // decline, accept, raise
            ++_referee.Taken()[answer == TrucoResponse::Raise ? "raise" : answer == TrucoResponse::Accept ? "accept" : "decline"];
            _player->TrucoChallengeResponse(answer);
            _referee.AfterAction();
        });
    }
    void StopAllTrucoChallengeReceivedRoutines() override { _routines.StopAll(); }
    void StartHandOf11ChallengeRoutine() override {
        _routines.Delay(0.1f, [this] {
            const bool accept = Core::Random::Range(0, 2) == 1;
            ++_referee.Taken()[accept ? "hand of eleven accepted" : "hand of eleven declined"];
            _player->HandOf11ChallengeResponse(accept ? HandOfElevenResponse::Accept : HandOfElevenResponse::Decline);
            _referee.AfterAction();
        });
    }
    void Dispose() override {
        _routines.StopAll();
        PlayerController::Dispose();
    }

private:
    void Move() {
        ZQ::Player& p = *_player;
        Dealer* d = _host.GetDealer();
        if (!p.IsMyTurn() || !p.HasCardsLeft()) return _referee.Fail("a move asked of a seat that cannot move");
        const int cards = p.Hand().Size();
        const bool mayHide = d->CanHideCard();
        const bool mayAsk = d->CanAskTruco(p);
        // Every card face up, every card face down when allowed, truco when allowed, and folding.
        const int choices = cards * (mayHide ? 2 : 1) + (mayAsk ? 1 : 0) + 1;
        const int pick = Core::Random::Range(0, choices);
        if (pick < cards * (mayHide ? 2 : 1)) {
            const bool hide = pick >= cards;
            _referee.BeforeCard(p, hide);
            ++_referee.Taken()[hide ? "face down" : d->IsIronHand() ? "iron hand card" : "card"];
            p.UseCard(pick % cards, hide);
        } else if (mayAsk && pick == choices - 2) {
            ++_referee.Taken()["truco"];
            p.AskTruco();
        } else {
            ++_referee.Taken()["fold"];
            p.SkipTurn();
        }
        _referee.AfterAction();
    }

    Referee& _referee;
    Core::Routines _routines;
};

TEST(PlayoutConformance, UniformSeatsKeepEveryInvariantToTheEndOfEveryMatch) {
    const auto forms = EveryForm();
    const int total = PlayoutCount();
    int failed = 0, turns = 0, actions = 0;
    std::map<std::string, int> taken;
    Core::Log::SetConsoleEnabled(false);
    for (int i = 0; i < total && failed < 5; ++i) {
        const Form& form = forms[static_cast<std::size_t>(i) % forms.size()];
        const auto seed = static_cast<std::uint64_t>(1000 + i);
        Core::Scheduler::Main().Reset();
        Core::Random::Seed(seed);
        Referee referee(Describe(form, seed));
        Core::LogCapture log;
        TableHarness table(
            form.seats, TableHarness::LoadSettings(form.mode, form.deck, form.seats),
            [&referee](IGameHost& host, ZQ::Seat& seat) { return std::make_unique<UniformController>(host, seat, referee); },
            form.ironHand);
        referee.Attach(table);
        table.Start(form.sets);
        table.RunUntilIdle(1000000);
        referee.Check(table.Ended(), "the match did not end");
        referee.Check(referee.SetsEnded() <= form.sets, "more sets than the match has");
        const TeamsName winner = table.GetDealerRef().GameMatch().GetMatchWinner();
        int won = 0;
        for (const auto& set : table.GetDealerRef().GameMatch().Sets()) {
            won += set->IsSetCompleted() && set->CurrentWinner() == winner ? 1 : 0;
        }
        referee.Check(won == form.sets / 2 + 1, "the winner won " + std::to_string(won) + " sets");
        referee.Check(log.Count(Core::LogLevel::Error) == 0, "errors in the log");
        if (referee.Failed()) {
            ++failed;
            ADD_FAILURE() << referee.Failure();
        }
        turns += referee.Turns();
        actions += referee.Actions();
        for (const auto& [kind, n] : referee.Taken()) taken[kind] += n;
    }
    Core::Log::SetConsoleEnabled(true);
    EXPECT_GT(turns, total);
    std::printf("%d matches, %d turns, %d actions:", total, turns, actions);
    for (const auto& [kind, n] : taken) std::printf(" %s %d,", kind.c_str(), n);
    std::printf("\n");
    for (const char* kind : {"card", "face down", "iron hand card", "truco", "accept", "decline", "raise", "fold",
                             "hand of eleven accepted", "hand of eleven declined"}) {
        EXPECT_GT(taken[kind], 0) << "no " << kind << " in any match";
    }
}

}  // namespace
}  // namespace ZQ
