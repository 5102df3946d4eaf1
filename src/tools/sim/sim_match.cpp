/*
 * Plays one match of bots on a headless table by advancing the main scheduler from wait to wait
 * until the end screen shows. A thread keeps one Session, holding the options, recorder, table and
 * game, and Play reuses it while the table's options stay the same, seeding the random source
 * before it starts or resets the match. Seats report their moves to the recorder before making
 * them, and the dealer's callbacks add the rounds and the outcome, so a TurnTrace begins at the
 * deal, fills during the turn and is written at its end.
 */
#include "tools/sim/sim_match.h"

#include <algorithm>
#include <memory>

#include "ai/bot_factory.h"
#include "ai/character_controller.h"
#include "ai/expert/expert_brain.h"
#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/turn_trace.h"
#include "game/game_controller.h"

namespace ZQ::Sim {
namespace {

// What the seats and the dealer report during one match.
struct Recorder {
    SimStats stats;
    TurnTrace turn;
    bool tracing = false;
    std::vector<std::string>* out = nullptr;
    IGameHost* host = nullptr;  // set when the run counts the style rates

    void Act(TurnAction action) {
        if (tracing) turn.actions.push_back(std::move(action));
    }
};

// A seat that tells the recorder what it does, then does it.
class TracingPlayer : public Player {
public:
    explicit TracingPlayer(Recorder& recorder) : _recorder(recorder) {}

    void UseCard(const Card& card, bool isHided) override {
        // The hand is searched before the base call, while the card is still in it. A call that
        // fails this test is left out of the trace and the counts but is still passed on to
        // Player.
        if (_canUseCard && _hand.IndexOf(card) >= 0) {
            CountMove(false);
            TurnAction a = TurnAction::Of(TurnAction::Kind::Card, _id);
            a.card = card;
            a.hidden = isHided;
            _recorder.Act(a);
        }
        Player::UseCard(card, isHided);
    }
    void AskTruco() override {
        CountMove(true);
        ++_recorder.stats.trucoAsks;
        _recorder.Act(TurnAction::Of(TurnAction::Kind::Truco, _id));
        Player::AskTruco();
    }
    void TrucoChallengeResponse(TrucoResponse response) override {
        if (response == TrucoResponse::Raise) ++_recorder.stats.raises;
        if (_recorder.host) {
            // The lowest bit of the seat id is the team: seats 0 and 2 count for team A (index 0),
            // 1 and 3 for team B (index 1). Seats' answers are counted, not challenges, so two
            // partners who both answer add two.
            StyleCounts& c = _recorder.stats.styles[_id & 1];
            ++c.answers;
            if (response == TrucoResponse::Raise) ++c.raises;
            if (response == TrucoResponse::Decline) ++c.declines;
        }
        TurnAction a = TurnAction::Of(TurnAction::Kind::Answer, _id);
        a.answer = response;
        a.weight = VoteWeight();
        _recorder.Act(a);
        Player::TrucoChallengeResponse(response);
    }
    void HandOf11ChallengeResponse(HandOfElevenResponse response) override {
        TurnAction a = TurnAction::Of(TurnAction::Kind::HandOf11, _id);
        a.handOf11 = response;
        a.weight = VoteWeight();
        _recorder.Act(a);
        Player::HandOf11ChallengeResponse(response);
    }
    void SkipTurn() override {
        CountMove(false);
        ++_recorder.stats.folds;
        _recorder.Act(TurnAction::Of(TurnAction::Kind::Fold, _id));
        Player::SkipTurn();
    }

private:
    // A move made where truco could be asked: with a weak hand it counts, and a truco then is a bluff.
    void CountMove(bool asks) {
        if (!_recorder.host) return;
        Dealer* dealer = _recorder.host->GetDealer();
        if (!dealer || !dealer->CanAskTruco(*this)) return;
        // A chance equal to WEAK_HAND is not weak. Three weak moves of which one asks truco give
        // weakMoves 3 and bluffs 1, a bluff rate of one third.
        if (Expert::ExpertBrain::OwnChance(*_recorder.host, *this) >= Expert::ExpertBrain::WEAK_HAND) return;
        StyleCounts& c = _recorder.stats.styles[_id & 1];
        ++c.weakMoves;
        if (asks) ++c.bluffs;
    }

    Recorder& _recorder;
};

// The headless table, telling the recorder when a deal is complete.
class SimTable : public HeadlessUIGame {
public:
    // Runs after the deal's animation but before the game's own continuation, so the hands are
    // read before play goes on.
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
    SimGameController(Recorder& recorder, const SimOptions& options) : _recorder(recorder), _options(options) {}
    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override { return AddOtherPlayersController(seat); }
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override {
        seat.player = std::make_unique<TracingPlayer>(_recorder);
        // Odd seats are team B. The name is tried as a character's id, then as a style; when
        // neither is found the seat gets its team's bot level.
        const std::string& name = (seat.id & 1) ? _options.characterB : _options.characterA;
        if (!name.empty()) {
            const auto& all = Character::All();
            auto it = std::find_if(all.begin(), all.end(), [&](const Character* c) { return c->Id() == name; });
            if (it != all.end()) return std::make_unique<CharacterController>(*this, seat, **it);
            if (const Expert::BotStyle* style = Expert::BotStyle::Load(name)) {
                auto expert = std::make_unique<ExpertController>(*this, seat);
                expert->SetPersona(Expert::Persona{*style, Expert::Persona::MAX_LEVEL});
                return expert;
            }
        }
        return MakeBotController((seat.id & 1) ? _options.botsB : _options.botsA, *this, seat);
    }

private:
    Recorder& _recorder;
    const SimOptions& _options;
};

// Mixes the bits so that neighbouring indexes do not give neighbouring seeds. Each step can be
// undone in wrapping 64-bit arithmetic, so under one seed two different indexes never give the
// same result.
std::uint64_t MatchSeed(std::uint64_t seed, long long index) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One table with its bots, set up once and replayed match after match.
struct Session {
    // options and rec stand before game because it keeps references to both: they must be built
    // first and destroyed last.
    SimOptions options;
    Recorder rec;
    SimTable table;
    SimGameController game{rec, options};
    bool started = false;
    bool usable = false;
};

// Compares what the table is built with and what the listeners read from the session. The seed and
// the number of matches are left out, so changing them keeps the table. A new option that affects
// the table, its bots or the trace belongs here, or a thread would go on playing with the old
// value.
bool SameTable(const SimOptions& a, const SimOptions& b) {
    return a.mode == b.mode && a.deck == b.deck && a.seats == b.seats && a.sets == b.sets && a.ironHand == b.ironHand &&
           a.narrate == b.narrate && a.botsA == b.botsA && a.botsB == b.botsB && a.characterA == b.characterA &&
           a.characterB == b.characterB;
}

thread_local std::unique_ptr<Session> tSession;

// Listeners that outlive a match: the table's deal and the dealer's outcome events.
void Subscribe(Session& session) {
    Dealer& dealer = *session.game.GetDealer();
    Recorder* r = &session.rec;
    session.table.onDealt = [s = &session] {
        Dealer& d = *s->game.GetDealer();
        Recorder& rec = s->rec;
        if (d.IsIronHand()) ++rec.stats.ironHands;
        if (!rec.tracing) return;
        TurnTrace t;
        // The match number is all that is carried over from the old trace; the new one starts with
        // no actions or rounds, so nothing of the last turn stays in it.
        t.match = rec.turn.match;
        t.set = d.GameMatch().CurrentSetIndex();
        t.form = ToString(s->options.mode);
        t.deck = ToString(s->options.deck);
        t.seats = s->options.seats;
        t.startingSeat = d.PlayerToStart();
        for (Player* p : s->game.Players()) t.hands.push_back(p->Hand().Cards());
        t.vira = d.Vira();
        t.manilhas = d.Manilhas();
        t.ironHand = d.IsIronHand();
        rec.turn = std::move(t);
    };
    dealer.CallbackUpdateRoundResult.Add([r](int, Round& round, const std::vector<int>&) {
        if (r->tracing) r->turn.rounds.push_back(round.Result());
    });
    dealer.CallbackPlayersAcceptedTruco.Add([r] { ++r->stats.acceptances; });
    dealer.CallbackPlayersRefusedTruco.Add([r] { ++r->stats.declines; });
    dealer.CallbackPlayersAcceptedHandOf11.Add([r] { ++r->stats.handsOf11Played; });
    dealer.CallbackPlayersRefusedHandOf11.Add([r] { ++r->stats.handsOf11Declined; });
}

// The turn's end; the dealer drops this listener whenever a match is reset, so it is added anew.
void SubscribeTurnEnd(Session& session) {
    Recorder& rec = session.rec;
    const SimOptions& o = session.options;
    Dealer& dealer = *session.game.GetDealer();
    dealer.CallbackPlayersReset.Add([r = &rec, narrate = o.narrate, d = &dealer] {
        ++r->stats.turns;
        if (!r->tracing) return;
        Turn* turn = d->CurrentTurn();
        GameSet* set = d->CurrentSet();
        r->turn.winner = turn->TeamAScore() > 0 ? TeamsName::A : TeamsName::B;
        r->turn.stake = turn->TurnPoints();
        r->turn.scoreA = set->Team_A_Score();
        r->turn.scoreB = set->Team_B_Score();
        r->out->push_back(narrate ? r->turn.ToText() : r->turn.ToJsonLine());
    });
}

}  // namespace

SimStats SimMatch::Play(const SimOptions& o, long long matchIndex, std::vector<std::string>* trace) {
    // The old table is destroyed before the new one is built, so a thread never holds two. The
    // options are copied in before NewGame because the seats' controllers are chosen from the
    // session's copy.
    if (!tSession || !SameTable(tSession->options, o)) {
        tSession.reset();
        tSession = std::make_unique<Session>();
        tSession->options = o;
        tSession->game.NewGame(&tSession->table);
        tSession->usable = tSession->game.GetDealer() != nullptr;
        if (tSession->usable) Subscribe(*tSession);
    }
    Session& session = *tSession;
    Recorder& rec = session.rec;
    rec.stats = SimStats{};
    rec.tracing = trace != nullptr;
    rec.out = trace;
    rec.turn = TurnTrace{};
    rec.turn.match = matchIndex;
    rec.host = o.CountsStyles() ? &session.game : nullptr;
    // Without a dealer the match counts as stuck while matches stays 0. The session is kept, so
    // later matches with the same options end here too.
    if (!session.usable) {
        rec.stats.stuck = 1;
        return rec.stats;
    }
    auto& scheduler = Core::Scheduler::Main();
    // Seeding comes before the start or reset, so whatever either of them draws already follows
    // from this match's own seed.
    Core::Random::Seed(MatchSeed(o.seed, matchIndex));
    if (session.started) {
        session.game.ResetMatch();
    } else {
        session.game.StartGame();
        session.started = true;
    }
    SubscribeTurnEnd(session);
    // A match is a few hundred waits; the bound only catches a match that never ends.
    for (int step = 0; step < 200000 && !session.table.EndScreenShown(); ++step) {
        if (!scheduler.AdvanceToNext()) break;
    }
    rec.stats.matches = 1;
    if (!session.table.EndScreenShown()) {
        rec.stats.stuck = 1;
        Core::Log::Errorf("Match {} did not reach its end", matchIndex);
        Release();  // a stuck table is not played again
    } else if (session.table.Winner() == TeamsName::A) {
        ++rec.stats.winsA;
    } else {
        ++rec.stats.winsB;
    }
    const SimStats stats = rec.stats;
    scheduler.Reset();
    return stats;
}

// tSession is per thread, so this frees the calling thread's table and no other.
void SimMatch::Release() { tSession.reset(); }

}  // namespace ZQ::Sim
