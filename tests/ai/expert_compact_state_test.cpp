// The expert bot's compact state plays by the dealer's rules: whole seeded matches are played by the
// real dealer with default bots, expert bots and random players (which fold, hide and raise), every
// deal and action is recorded, and the same deals and actions are replayed through the compact
// state, which must agree on whose move it is, what is allowed, every round, every turn's winner and
// stake, the scores and the ends of sets and matches.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/bot_factory.h"
#include "ai/expert/compact_state.h"
#include "ai/expert/expert_brain.h"
#include "expert_test_game.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

using Expert::CardId;
using Expert::CompactState;
using Expert::IdOf;

// One recorded step of a match: something a seat did or something the dealer announced.
// RecordingPlayer and the callbacks set by Watch append these while the real match runs, and
// Replay walks them in order, feeding the seats' actions to the compact state and checking it
// against the dealer's announcements. The fields change meaning with the kind, and the brace
// initialisers below fill them by position, so their order matters.
struct Act {
    enum class Kind { MoveStart, Card, Truco, Answer, HandOf11, Fold, Round };
    Kind kind = Kind::Card;
    int seat = 0;
    CardId card = Expert::NO_CARD;
    bool flag = false;    // card: face down; truco: the dealer took it; move start: truco allowed
    bool canHide = false;  // move start
    int response = 0;     // answers; round: the round index
    RoundResult result = RoundResult::None;
};

// Filled in stages: the shuffle opens it with the stack, the deal adds hands, vira and starter,
// play adds the acts, and the players' reset adds the outcome.
struct TurnLog {
    std::vector<CardId> stack;
    std::vector<std::vector<CardId>> hands;
    CardId vira = Expert::NO_CARD;
    int starter = 0;
    std::vector<Act> acts;
    TeamsName winner = TeamsName::None;
    int stake = 0;
    int scoreA = 0;
    int scoreB = 0;
    enum class End { Turn, Set, Match } end = End::Turn;
};

struct MatchLog {
    std::vector<TurnLog> turns;
    void Add(const Act& a) {
        // Before the first shuffle there is no turn to hold an act, so it is dropped.
        if (!turns.empty()) turns.back().acts.push_back(a);
    }
};

// A seat that writes down what it does before doing it.
class RecordingPlayer : public Player {
public:
    RecordingPlayer(MatchLog& log, IGameHost& host) : _log(log), _host(host) {}
    void UseCard(const Card& card, bool isHided) override {
        // Replay asserts that every logged card is accepted, so a call out of turn or with a card
        // not in the hand is left out of the log.
        if (_canUseCard && _hand.IndexOf(card) >= 0) _log.Add(Act{Act::Kind::Card, _id, IdOf(card), isHided});
        Player::UseCard(card, isHided);
    }
    void AskTruco() override {
        Act a{Act::Kind::Truco, _id};
        // Asked before the base call, which may change the answer. A refused request is logged
        // too, with false, and Replay expects the compact state to refuse it as well.
        a.flag = _host.GetDealer()->CanAskTruco(*this);
        _log.Add(a);
        Player::AskTruco();
    }
    void TrucoChallengeResponse(TrucoResponse response) override {
        Act a{Act::Kind::Answer, _id};
        // Kept as a plain number so that one field serves both answer enums and the round index;
        // Replay casts it back.
        a.response = static_cast<int>(response);
        _log.Add(a);
        Player::TrucoChallengeResponse(response);
    }
    void HandOf11ChallengeResponse(HandOfElevenResponse response) override {
        Act a{Act::Kind::HandOf11, _id};
        a.response = static_cast<int>(response);
        _log.Add(a);
        Player::HandOf11ChallengeResponse(response);
    }
    void SkipTurn() override {
        _log.Add(Act{Act::Kind::Fold, _id});
        Player::SkipTurn();
    }

private:
    MatchLog& _log;
    IGameHost& _host;
};

std::vector<CardId> Ids(const std::vector<Card>& cards) {
    std::vector<CardId> ids;
    for (const Card& c : cards) ids.push_back(IdOf(c));
    return ids;
}

// Hooks the log to the dealer. The callbacks hold references to the log and the game, so both must
// outlive the dealer's last call, and Watch must run before StartGame or the first shuffle is
// missed.
void Watch(ExpertTestGame& game, MatchLog& log) {
    WatchedDealer& d = game.Watched();
    d.onShuffled = [&log, &game] {
        log.turns.emplace_back();
        log.turns.back().stack = Ids(game.GameDeck().ShuffledDeck());
    };
    d.onDealt = [&log, &game] {
        TurnLog& t = log.turns.back();
        // Replay looks hands up by seat number, so this relies on Players() being in seat order.
        for (Player* p : game.Players()) t.hands.push_back(Ids(p->Hand().Cards()));
        t.vira = IdOf(game.GetDealer()->Vira());
        t.starter = game.GetDealer()->PlayerToStart();
    };
    d.CallbackPlayerStartMove.Add([&log, &d](Player& p) {
        Act a{Act::Kind::MoveStart, p.SeatId()};
        a.flag = d.CanAskTruco(p);
        a.canHide = d.CanHideCard();
        log.Add(a);
    });
    d.CallbackUpdateRoundResult.Add([&log](int index, Round& round, const std::vector<int>&) {
        Act a{Act::Kind::Round};
        // The index is used directly on the compact state's results, so it counts rounds from
        // zero.
        a.response = index;
        a.result = round.Result();
        log.Add(a);
    });
    d.CallbackPlayersReset.Add([&log, &d] {
        TurnLog& t = log.turns.back();
        // Only team A's turn score is tested; anything not above zero is logged as a win for B.
        t.winner = d.CurrentTurn()->TeamAScore() > 0 ? TeamsName::A : TeamsName::B;
        t.stake = d.CurrentTurn()->TurnPoints();
        t.scoreA = d.CurrentSet()->Team_A_Score();
        t.scoreB = d.CurrentSet()->Team_B_Score();
    });
    d.CallbackEndSet.Add([&log](int, GameSet&) { log.turns.back().end = TurnLog::End::Set; });
    // A match end replaces a set end noted for the same turn. Both write to the latest turn, so
    // they have to come before the next shuffle opens a new one.
    d.CallbackGameEnd.Add([&log] { log.turns.back().end = TurnLog::End::Match; });
}

// Replays every turn of the match on one compact state, carried from turn to turn as the dealer's.
void Replay(const MatchLog& log, const Expert::CompactRules& rules, int seats, int sets, int heavySeat) {
    CompactState s;
    s.Setup(rules, seats, sets);
    // The same seat and weight as the SetVoteWeight call in the test; otherwise team answers could
    // be counted differently in the two games.
    s.weight[heavySeat] = 3;
    for (std::size_t t = 0; t < log.turns.size(); ++t) {
        const TurnLog& turn = log.turns[t];
        SCOPED_TRACE("turn " + std::to_string(t));
        // The first starter is taken from the log. From then on NextTurn has to work it out, and
        // it runs before the deal so that its starter can be compared with the dealer's.
        if (t > 0) {
            s.NextTurn();
            ASSERT_EQ(s.starter, turn.starter) << "the starting seat rotates";
        }
        ASSERT_TRUE(s.DealFromStack(turn.stack, turn.starter));
        for (int p = 0; p < seats; ++p) {
            // Only the first handSize entries are compared, and in order, so the cards must also
            // lie in the same places.
            ASSERT_EQ(std::vector<CardId>(s.hand[p].begin(), s.hand[p].begin() + s.handSize[p]), turn.hands[p]) << "seat " << p;
        }
        ASSERT_EQ(s.vira, turn.vira);
        for (std::size_t i = 0; i < turn.acts.size(); ++i) {
            const Act& a = turn.acts[i];
            SCOPED_TRACE("action " + std::to_string(i));
            switch (a.kind) {
                case Act::Kind::MoveStart:
                    ASSERT_EQ(s.phase, Expert::Phase::Play);
                    ASSERT_EQ(s.current, a.seat);
                    ASSERT_EQ(s.CanAskTruco(a.seat), a.flag);
                    ASSERT_EQ(s.CanHideCard(), a.canHide);
                    break;
                case Act::Kind::Card:
                    // PlayCard, AskTruco and Fold take no seat and act for the current one, so the
                    // seat is checked first. The answers name their seat instead.
                    ASSERT_EQ(s.current, a.seat);
                    ASSERT_TRUE(s.PlayCard(s.HandSlotOf(a.seat, a.card), a.flag));
                    break;
                case Act::Kind::Truco:
                    ASSERT_EQ(s.current, a.seat);
                    ASSERT_EQ(s.AskTruco(), a.flag);
                    break;
                case Act::Kind::Answer: ASSERT_TRUE(s.AnswerTruco(a.seat, static_cast<TrucoResponse>(a.response))); break;
                case Act::Kind::HandOf11:
                    ASSERT_TRUE(s.AnswerHandOf11(a.seat, static_cast<HandOfElevenResponse>(a.response)));
                    break;
                case Act::Kind::Fold:
                    ASSERT_EQ(s.current, a.seat);
                    ASSERT_TRUE(s.Fold());
                    break;
                // Changes nothing: the card replayed before it should already have settled the
                // round.
                case Act::Kind::Round: ASSERT_EQ(s.result[a.response], a.result) << "round " << a.response; break;
            }
        }
        // The outcome is compared only once the turn is over, and the next pass calls NextTurn
        // from this phase.
        ASSERT_EQ(s.phase, Expert::Phase::TurnOver);
        EXPECT_EQ(s.winner, static_cast<int>(turn.winner));
        EXPECT_EQ(s.points, turn.stake);
        EXPECT_EQ(s.score[0], turn.scoreA);
        EXPECT_EQ(s.score[1], turn.scoreB);
        // A match end counts as a set end too: End::Match expects both setOver and matchOver,
        // End::Set only the first.
        EXPECT_EQ(s.setOver, turn.end != TurnLog::End::Turn);
        EXPECT_EQ(s.matchOver, turn.end == TurnLog::End::Match);
    }
}

using CompactStateAgainstDealer = ExpertMatchTest<MatchForm>;

TEST_P(CompactStateAgainstDealer, SeededMatchesReplayAlike) {
    const MatchForm p = GetParam();
    p.Choose();
    long long turns = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed and seat count gives its own repeatable match: seed 1 with 2 seats gives 7921,
        // seed 2 gives 15840.
        Core::Random::Seed(seed * 7919 + static_cast<std::uint64_t>(p.seats));
        MatchLog log;
        HeadlessUIGame table;
        // Seat by seat: an expert, a default bot, a random player that folds, hides and raises.
        ExpertTestGame game([&log](GameController& g, Seat& seat) -> std::unique_ptr<PlayerController> {
            seat.player = std::make_unique<RecordingPlayer>(log, g);
            // With 2 seats there is an expert and a default bot but no random player; with 4,
            // seats 0 and 3 are experts; with 6, there are two of each.
            switch (seat.id % 3) {
                case 0: return MakeBotController(BotLevel::Expert, g, seat);
                case 1: return MakeBotController(BotLevel::Normal, g, seat);
                default: {
                    auto random = std::make_unique<RandomController>(g, seat);
                    random->fold = 0.03f;
                    random->raise = 0.3f;
                    return random;
                }
            }
        });
        ASSERT_TRUE(game.Open(table));
        // Eight seeds move the heavy vote through every seat: with 6 seats it goes 1, 2, 3, 4, 5,
        // 0, 1, 2.
        const int heavy = static_cast<int>(seed) % p.seats;
        game.GetPlayerByID(heavy)->SetVoteWeight(3);  // as a human's vote weighs
        Watch(game, log);
        game.StartGame();
        ASSERT_TRUE(ExpertTestGame::RunToEnd(table));
        Replay(log, Expert::ExpertBrain::RulesOf(game), p.seats, p.sets, heavy);
        turns += static_cast<long long>(log.turns.size());
    }
    // Counted over all eight matches, so that the test cannot pass on next to nothing replayed.
    EXPECT_GE(turns, 20) << "too few turns to compare";
}

// Each mode is played with 2, 4 and 6 seats. The forms with 3 sets let a set end without ending
// the match.
INSTANTIATE_TEST_SUITE_P(EveryForm, CompactStateAgainstDealer,
                         ::testing::Values(MatchForm{GameMode::Paulista, DeckType::Clean, 2, 3, IronHandType::Visible},
                                           MatchForm{GameMode::Paulista, DeckType::Dirty, 4, 1, IronHandType::NotVisible},
                                           MatchForm{GameMode::Paulista, DeckType::Dirty, 6, 1, IronHandType::Visible},
                                           MatchForm{GameMode::Mineiro, DeckType::Clean, 4, 3, IronHandType::Visible},
                                           MatchForm{GameMode::Mineiro, DeckType::Dirty, 2, 1, IronHandType::NotVisible},
                                           MatchForm{GameMode::Mineiro, DeckType::Clean, 6, 1, IronHandType::Visible}));

}  // namespace
}  // namespace ZQ::Testing
