// The turn state plays exactly as the dealer. Seeded matches of every form, deck, seat count, set
// count and iron-hand mode are dealt by the dealer and played by seats that choose uniformly among the
// actions the turn state allows, while a turn state dealt from the same shuffled stack takes the same
// actions alongside. At every decision the two agree on the whole turn as the dealer holds it (hands,
// tables, round results, stake and ladder step, who challenged, the answers so far, whose decision is
// open) and on what each seat may do by the dealer's own tests; every other action a seat could try
// is refused by the turn state and changes nothing, and sent to the dealer it changes nothing there;
// and every turn, set and match ends with the same winner, points and scores.
//
// The count is kept small for the everyday suite; QUILLO_PLAYOUTS=<matches> runs more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "engine/dealer_values.h"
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

std::string Describe(const Action& a) {
    static const char* const KINDS[] = {"card", "truco", "fold", "answer", "hand of eleven"};
    std::ostringstream out;
    out << "seat " << int(a.seat) << " " << KINDS[static_cast<int>(a.kind)];
    if (a.kind == ActionKind::Card) out << " " << CardOf(a.card).Name() << (a.faceDown ? " face down" : "");
    if (a.kind == ActionKind::Answer || a.kind == ActionKind::HandOf11) out << " " << static_cast<int>(a.answer);
    return out.str();
}

// The first field two turn states disagree on, for the failure message.
std::string Difference(const TurnState& a, const TurnState& b) {
    std::ostringstream out;
    auto field = [&](const char* name, auto x, auto y) {
        if (out.tellp() == 0 && !(x == y)) out << name;
    };
    field("phase", a.phase, b.phase);
    field("seat to move", a.current, b.current);
    field("starter", a.starter, b.starter);
    field("round", a.round, b.round);
    field("cards on the table", a.played, b.played);
    field("vira", a.vira, b.vira);
    field("hands", a.hand, b.hand);
    field("hand sizes", a.handSize, b.handSize);
    field("table cards", a.tableCard, b.tableCard);
    field("table seats", a.tableSeat, b.tableSeat);
    field("top ranks", a.best, b.best);
    field("top teams", a.bestTeams, b.bestTeams);
    field("top seats", a.bestSeat, b.bestSeat);
    field("round results", a.result, b.result);
    field("ladder step", a.trucoIndex, b.trucoIndex);
    field("truco state", a.trucoState, b.trucoState);
    field("answering team", a.answeringTeam, b.answeringTeam);
    field("challenger", a.challenger, b.challenger);
    field("raise offered", a.canRaise, b.canRaise);
    field("answers", a.answered, b.answered);
    field("acceptances", a.acceptedBy, b.acceptedBy);
    field("weights", a.weight, b.weight);
    field("score", a.score, b.score);
    field("blind", a.blind, b.blind);
    return out.tellp() == 0 ? "something else" : out.str();
}

// A seat that waits to be told what to do.
class WaitingSeat : public PlayerController {
public:
    using PlayerController::PlayerController;
    void StartTrucoChallengeReceivedRoutine(bool) override {}
    void StartHandOf11ChallengeRoutine() override {}
};

// What the dealer itself says a seat may do now, from its own tests.
ActionList DealerLegal(Dealer& d, Player& p) {
    ActionList list;
    const int seat = p.SeatId();
    switch (d.GameState()) {
        case GameLogicState::WaitingPlayerMove:
            if (d.CurrentPlayerTurn() != seat) break;
            for (bool down : {false, true}) {
                if (down && !d.CanHideCard()) continue;
                for (const Card& c : p.Hand().Cards()) {
                    if (d.CardPlayAllowed(p, c, down)) list.Add(Action::Play(seat, IdOf(c), down));
                }
            }
            if (d.CanAskTruco(p)) list.Add(Action::AskTruco(seat));
            list.Add(Action::Fold(seat));
            break;
        case GameLogicState::WaitingTrucoAnswers:
            if (!p.CallbackTrucoResponse.HasSubscribers()) break;
            list.Add(Action::Answer(seat, TrucoResponse::Accept));
            list.Add(Action::Answer(seat, TrucoResponse::Decline));
            if (d.CanRaiseTrucoChallenge()) list.Add(Action::Answer(seat, TrucoResponse::Raise));
            break;
        case GameLogicState::WaitingHandOf11Answers: {
            const auto& given = d.HandOfElevenResponses();
            const bool answered = std::any_of(given.begin(), given.end(), [&](const auto& r) { return r.playerSeatId == seat; });
            if (answered || p.TeamName() != d.GetTeamInHandOf11()) break;
            list.Add(Action::HandOf11(seat, HandOfElevenResponse::Accept));
            list.Add(Action::HandOf11(seat, HandOfElevenResponse::Decline));
            break;
        }
        default: break;
    }
    return list;
}

bool SameActions(const ActionList& a, const ActionList& b) {
    if (a.Size() != b.Size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const Action& x) { return b.Contains(x); });
}

// Everything a seat could try: each card it holds face up and face down, a card it does not hold,
// truco, folding, and every answer.
std::vector<Action> Attempts(const TurnState& s, int seat) {
    std::vector<Action> out;
    for (int i = 0; i < s.handSize[seat]; ++i) {
        out.push_back(Action::Play(seat, s.hand[seat][i], false));
        out.push_back(Action::Play(seat, s.hand[seat][i], true));
    }
    const int other = (seat + 1) % s.seats;
    out.push_back(Action::Play(seat, s.handSize[other] > 0 ? s.hand[other][0] : s.vira, false));
    out.push_back(Action::AskTruco(seat));
    out.push_back(Action::Fold(seat));
    for (TrucoResponse r : {TrucoResponse::Accept, TrucoResponse::Decline, TrucoResponse::Raise}) out.push_back(Action::Answer(seat, r));
    for (HandOfElevenResponse r : {HandOfElevenResponse::Accept, HandOfElevenResponse::Decline}) out.push_back(Action::HandOf11(seat, r));
    return out;
}

// The action as the seat does it, through its own operations.
void Take(Player& p, const Action& a) {
    switch (a.kind) {
        case ActionKind::Card: p.UseCard(CardOf(a.card), a.faceDown); break;
        case ActionKind::Truco: p.AskTruco(); break;
        case ActionKind::Fold: p.SkipTurn(); break;
        case ActionKind::Answer: p.TrucoChallengeResponse(a.answer); break;
        case ActionKind::HandOf11: p.HandOf11ChallengeResponse(a.HandOf11Answer()); break;
    }
}

// The action sent straight to the dealer, past the seat's own checks, as a seat's event reaches it.
void SendToDealer(Player& p, const Action& a) {
    switch (a.kind) {
        case ActionKind::Card: p.CallbackPlayerUseCard.Raise(p, CardOf(a.card), a.faceDown); break;
        case ActionKind::Truco: p.CallbackAskTruco.Raise(p); break;
        case ActionKind::Fold: p.CallbackSkipTurn.Raise(p); break;
        case ActionKind::Answer: p.CallbackTrucoResponse.Raise(a.answer, p); break;
        case ActionKind::HandOf11: p.CallbackHandOfElevenResponse.Raise(a.HandOf11Answer(), p); break;
    }
}

const char* KindName(const Action& a) {
    switch (a.kind) {
        case ActionKind::Card: return a.faceDown ? "face down" : "card";
        case ActionKind::Truco: return "truco";
        case ActionKind::Fold: return "fold";
        case ActionKind::Answer: return a.answer == TrucoResponse::Raise ? "raise" : a.answer == TrucoResponse::Accept ? "accept" : "decline";
        case ActionKind::HandOf11: return "hand of eleven";
    }
    return "";
}

struct Award {
    int team = 0;
    int points = 0;
    std::array<int, 2> score{};
};

// One match, dealer and turn state side by side.
class SideBySide {
public:
    SideBySide(const Form& form, std::uint64_t seed, std::map<std::string, int>& taken, std::map<std::string, int>& refused)
        : _form(form),
          _match(Describe(form, seed)),
          _table(form.seats, TableHarness::LoadSettings(form.mode, form.deck, form.seats),
                 [](IGameHost& host, Seat& seat) { return std::make_unique<WaitingSeat>(host, seat); }, form.ironHand),
          _rules(TurnRules::Build(_table.Settings(), _table.GameRules())),
          _taken(taken),
          _refused(refused) {
        // As a person's vote weighs against the bots'.
        _table.Seat(static_cast<int>(seed % static_cast<std::uint64_t>(form.seats))).SetVoteWeight(3);
        _table.onShuffled = [this](const std::vector<Card>& stack) {
            _stack.clear();
            for (const Card& c : stack) _stack.push_back(IdOf(c));
            _dealt = true;
        };
        Dealer& d = _table.GetDealerRef();
        d.CallbackPlayersReset.Add([this, &d] {
            const Turn& turn = *d.CurrentTurn();
            _awards.push_back({turn.TeamBScore() > 0 ? 1 : 0, turn.TurnPoints(), {d.CurrentSet()->Team_A_Score(), d.CurrentSet()->Team_B_Score()}});
        });
        d.CallbackEndSet.Add([this](int, GameSet&) { _setEnded = true; });
        d.CallbackGameEnd.Add([this] { _setEnded = _matchEnded = true; });
    }

    // Plays the match out; the first disagreement, if any.
    std::string Play() {
        _table.Start(_form.sets);
        _score = MatchScore::Start(_table.Settings().MaxSetPoints(), _form.sets);
        for (int step = 0; step < 20000 && _failure.empty(); ++step) {
            _table.RunUntilIdle(1000000);
            if (!_failure.empty()) break;
            if (_table.Ended()) {
                Check(_state && _state->phase == TurnPhase::TurnOver && _score.matchOver, "the match ended apart");
                Check(_score.Winner() == _table.GetDealerRef().GameMatch().GetMatchWinner(), "another match winner");
                return _failure;
            }
            if (_dealt) Deal();
            if (!_failure.empty()) break;
            Compare();
            if (_failure.empty()) TryRefused();
            if (_failure.empty()) TakeOne();
        }
        Check(_table.Ended(), "the match did not end");
        return _failure;
    }

private:
    void Check(bool ok, const std::string& what) {
        if (!ok && _failure.empty()) _failure = _match + ", turn " + std::to_string(_turns) + ": " + what;
    }

    void Deal() {
        _dealt = false;
        Check(_awards.empty(), "a turn awarded twice");
        Dealer& d = _table.GetDealerRef();
        TurnSetup setup;
        setup.seats = _form.seats;
        setup.starter = d.PlayerToStart();
        setup.score = _score.score;
        setup.blindIronHand = _form.ironHand == IronHandType::NotVisible;
        for (Player* p : _table.Players()) setup.weight[p->SeatId()] = static_cast<std::uint8_t>(p->VoteWeight());
        if (_state) Check(setup.starter == (_state->starter + 1) % _form.seats, "the next turn's starter");
        _state = TurnState::Deal(_rules, setup, _stack);
        Check(_state->phase != TurnPhase::TurnOver, "the stack could not be dealt");
        ++_turns;
    }

    // Both read alike, bar the faces of face-down cards, which only the turn state keeps.
    void Compare() {
        TurnState mine = *_state;
        mine.faceDownCard = NO_TABLE_CARDS;
        const TurnState dealers = ReadTurn(_table, _rules);
        Check(mine == dealers, "the dealer's turn differs in " + Difference(mine, dealers));
        Dealer& d = _table.GetDealerRef();
        Check(_state->blind == d.IsIronHand(), "the iron hand is blind on one side only");
        Check(_state->Stake() == d.CurrentTurn()->TurnPoints(), "another stake");
        for (Player* p : _table.Players()) {
            Check(SameActions(_state->Legal(p->SeatId()), DealerLegal(d, *p)),
                  "seat " + std::to_string(p->SeatId()) + " may do other things at the dealer");
        }
    }

    // Every attempt the turn state refuses changes nothing there, and sent to the dealer it leaves
    // the table exactly as it was.
    void TryRefused() {
        Dealer& d = _table.GetDealerRef();
        const TurnState table = ReadTurn(_table, _rules);
        for (int seat = 0; seat < _form.seats && _failure.empty(); ++seat) {
            const ActionList legal = _state->Legal(seat);
            Player& p = _table.Seat(seat);
            const Hand hand = p.Hand();
            for (const Action& a : Attempts(*_state, seat)) {
                TurnState copy = *_state;
                const bool applied = copy.Apply(a);
                Check(applied == legal.Contains(a), Describe(a) + (applied ? " applied though not listed" : " listed but refused"));
                Check(_state->After(a).has_value() == applied && (!applied || *_state->After(a) == copy), Describe(a) + ": After is not Apply");
                if (applied) continue;
                Check(copy == *_state, Describe(a) + " was refused but changed the turn state");
                const auto state = d.GameState();
                const std::size_t events = _table.Events().size();
                SendToDealer(p, a);
                _table.RunUntilIdle(1000);
                Check(d.GameState() == state && _table.Events().size() == events && p.Hand() == hand && ReadTurn(_table, _rules) == table,
                      "the dealer took " + Describe(a) + ", which the turn state refuses");
                ++_refused[KindName(a)];
            }
        }
    }

    // One action picked uniformly among every seat's, taken on both.
    void TakeOne() {
        std::vector<Action> open;
        for (int seat = 0; seat < _form.seats; ++seat) {
            for (const Action& a : _state->Legal(seat)) open.push_back(a);
        }
        Check(!open.empty(), "no decision open while the dealer waits");
        if (open.empty()) return;
        const Action a = open[static_cast<std::size_t>(Core::Random::Range(0, static_cast<int>(open.size())))];
        Check(_state->Apply(a), Describe(a) + " listed but refused");
        ++_taken[_state->blind && a.kind == ActionKind::Card ? "blind card" : KindName(a)];
        Take(_table.Seat(a.seat), a);
        _table.RunUntilIdle(1000000);
        if (_state->phase != TurnPhase::TurnOver) {
            Check(_awards.empty(), Describe(a) + ": the dealer ended the turn, the turn state did not");
            return;
        }
        Check(_awards.size() == 1, Describe(a) + ": the turn state ended the turn, the dealer did not");
        if (_awards.size() != 1) return;
        const Award award = _awards.front();
        _awards.clear();
        Check(award.team == _state->winner && award.points == _state->points, "another winner or stake");
        _score = _score.After(*_state);
        Check(award.score == _score.score, "another set score");
        Check(_score.setOver == _setEnded, "the set ended apart");
        Check(_score.matchOver == _matchEnded, "the match ended apart");
        if (_score.setOver && !_score.matchOver) {
            ++_taken["set"];
            _score = _score.NextSet();
        }
        _setEnded = false;
    }

    Form _form;
    std::string _match;
    TableHarness _table;
    TurnRules _rules;
    std::map<std::string, int>& _taken;
    std::map<std::string, int>& _refused;
    std::vector<CardId> _stack;
    bool _dealt = false;
    std::optional<TurnState> _state;
    MatchScore _score;
    std::vector<Award> _awards;
    bool _setEnded = false;
    bool _matchEnded = false;
    int _turns = 0;
    std::string _failure;
};

TEST(TurnStateConformance, PlaysEveryMatchAsTheDealerDoes) {
    const auto forms = EveryForm();
    const int total = PlayoutCount();
    int failed = 0;
    std::map<std::string, int> taken, refused;
    Core::Log::SetConsoleEnabled(false);
    for (int i = 0; i < total && failed < 5; ++i) {
        const Form& form = forms[static_cast<std::size_t>(i) % forms.size()];
        const auto seed = static_cast<std::uint64_t>(5000 + i);
        Core::Scheduler::Main().Reset();
        Core::Random::Seed(seed);
        Core::LogCapture log;
        SideBySide match(form, seed, taken, refused);
        std::string failure = match.Play();
        if (failure.empty() && log.Count(Core::LogLevel::Error) > 0) failure = Describe(form, seed) + ": errors in the log";
        if (!failure.empty()) {
            ++failed;
            ADD_FAILURE() << failure;
        }
    }
    Core::Log::SetConsoleEnabled(true);
    std::printf("%d matches; taken:", total);
    for (const auto& [kind, n] : taken) std::printf(" %s %d,", kind.c_str(), n);
    std::printf(" refused by both:");
    for (const auto& [kind, n] : refused) std::printf(" %s %d,", kind.c_str(), n);
    std::printf("\n");
    for (const char* kind : {"card", "face down", "blind card", "truco", "accept", "decline", "raise", "fold", "hand of eleven", "set"}) {
        EXPECT_GT(taken[kind], 0) << "no " << kind << " taken in any match";
    }
    for (const char* kind : {"card", "face down", "truco", "accept", "decline", "raise", "fold", "hand of eleven"}) {
        EXPECT_GT(refused[kind], 0) << "no " << kind << " refused in any match";
    }
}

}  // namespace
}  // namespace ZQ
