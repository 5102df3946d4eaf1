#include "tools/sim/sim_match.h"

#include <memory>

#include "ai/ai_controller.h"
#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_controller.h"
#include "tools/sim/turn_trace.h"

namespace ZQ::Sim {
namespace {

// What the seats and the dealer report during one match.
struct Recorder {
    SimStats stats;
    TurnTrace turn;
    bool tracing = false;
    std::vector<std::string>* out = nullptr;

    void Act(TurnAction action) {
        if (tracing) turn.actions.push_back(std::move(action));
    }
};

// A seat that tells the recorder what it does, then does it.
class TracingPlayer : public Player {
public:
    explicit TracingPlayer(Recorder& recorder) : _recorder(recorder) {}

    void UseCard(const Card& card, bool isHided) override {
        if (_canUseCard && _hand.IndexOf(card) >= 0) {
            TurnAction a = TurnAction::Of(TurnAction::Kind::Card, _id);
            a.card = card;
            a.hidden = isHided;
            _recorder.Act(a);
        }
        Player::UseCard(card, isHided);
    }
    void AskTruco() override {
        ++_recorder.stats.trucoAsks;
        _recorder.Act(TurnAction::Of(TurnAction::Kind::Truco, _id));
        Player::AskTruco();
    }
    void TrucoChallengeResponse(TrucoResponse response) override {
        if (response == TrucoResponse::Raise) ++_recorder.stats.raises;
        TurnAction a = TurnAction::Of(TurnAction::Kind::Answer, _id);
        a.answer = response;
        _recorder.Act(a);
        Player::TrucoChallengeResponse(response);
    }
    void HandOf11ChallengeResponse(HandOfElevenResponse response) override {
        TurnAction a = TurnAction::Of(TurnAction::Kind::HandOf11, _id);
        a.handOf11 = response;
        _recorder.Act(a);
        Player::HandOf11ChallengeResponse(response);
    }
    void SkipTurn() override {
        ++_recorder.stats.folds;
        _recorder.Act(TurnAction::Of(TurnAction::Kind::Fold, _id));
        Player::SkipTurn();
    }

private:
    Recorder& _recorder;
};

// The headless table, telling the recorder when a deal is complete.
class SimTable : public HeadlessUIGame {
public:
    std::function<void()> onDealt;
    void PlayNewTurnAnimation(Done done) override {
        HeadlessUIGame::PlayNewTurnAnimation([this, done] {
            if (onDealt) onDealt();
            done();
        });
    }
};

// Every seat is a bot, seat 0 included.
class SimGameController : public GameController {
public:
    explicit SimGameController(Recorder& recorder) : _recorder(recorder) {}
    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override { return AddOtherPlayersController(seat); }
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override {
        seat.player = std::make_unique<TracingPlayer>(_recorder);
        return std::make_unique<AIController>(*this, seat);
    }

private:
    Recorder& _recorder;
};

std::uint64_t MatchSeed(std::uint64_t seed, long long index) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Subscribe(GameController& game, SimTable& table, Recorder& rec, const SimOptions& o, long long matchIndex) {
    Dealer& dealer = *game.GetDealer();
    table.onDealt = [&, matchIndex] {
        if (dealer.IsIronHand()) ++rec.stats.ironHands;
        if (!rec.tracing) return;
        TurnTrace t;
        t.match = matchIndex;
        t.set = dealer.GameMatch().CurrentSetIndex();
        t.form = ToString(o.mode);
        t.deck = ToString(o.deck);
        t.seats = o.seats;
        t.startingSeat = dealer.PlayerToStart();
        for (Player* p : game.Players()) t.hands.push_back(p->Hand().Cards());
        t.vira = dealer.Vira();
        t.manilhas = dealer.Manilhas();
        t.ironHand = dealer.IsIronHand();
        rec.turn = std::move(t);
    };
    dealer.CallbackUpdateRoundResult.Add([&](int, Round& round, const std::vector<int>&) {
        if (rec.tracing) rec.turn.rounds.push_back(round.Result());
    });
    dealer.CallbackPlayersAcceptedTruco.Add([&] { ++rec.stats.acceptances; });
    dealer.CallbackPlayersRefusedTruco.Add([&] { ++rec.stats.declines; });
    dealer.CallbackPlayersAcceptedHandOf11.Add([&] { ++rec.stats.handsOf11Played; });
    dealer.CallbackPlayersRefusedHandOf11.Add([&] { ++rec.stats.handsOf11Declined; });
    dealer.CallbackPlayersReset.Add([&] {
        ++rec.stats.turns;
        if (!rec.tracing) return;
        auto turn = dealer.CurrentTurn();
        auto set = dealer.CurrentSet();
        rec.turn.winner = turn->TeamAScore() > 0 ? TeamsName::A : TeamsName::B;
        rec.turn.stake = turn->TurnPoints();
        rec.turn.scoreA = set->Team_A_Score();
        rec.turn.scoreB = set->Team_B_Score();
        rec.out->push_back(o.narrate ? rec.turn.ToText() : rec.turn.ToJsonLine());
    });
}

}  // namespace

SimStats SimMatch::Play(const SimOptions& o, long long matchIndex, std::vector<std::string>* trace) {
    Core::Random::Seed(MatchSeed(o.seed, matchIndex));
    Recorder rec;
    rec.tracing = trace != nullptr;
    rec.out = trace;
    SimTable table;
    SimGameController game(rec);
    game.NewGame(&table);
    if (!game.GetDealer()) {
        rec.stats.stuck = 1;
        return rec.stats;
    }
    Subscribe(game, table, rec, o, matchIndex);
    game.StartGame();
    auto& scheduler = Core::Scheduler::Main();
    // A match is a few hundred waits; the bound only catches a match that never ends.
    for (int step = 0; step < 200000 && !table.EndScreenShown(); ++step) {
        if (!scheduler.AdvanceToNext()) break;
    }
    rec.stats.matches = 1;
    if (!table.EndScreenShown()) {
        rec.stats.stuck = 1;
        Core::Log::Errorf("Match {} did not reach its end", matchIndex);
    } else if (table.Winner() == TeamsName::A) {
        ++rec.stats.winsA;
    } else {
        ++rec.stats.winsB;
    }
    game.Dispose();
    scheduler.Reset();
    return rec.stats;
}

}  // namespace ZQ::Sim
