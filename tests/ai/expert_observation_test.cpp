// What the expert reads from the table is the table: at every expert decision of whole matches, the
// seat's view of the turn agrees with the dealer on the phase, the seat to move, the round, the cards
// down and who leads them, the earlier rounds, the stake and what may be asked, and the seat's own
// hand is its hand.
#include <gtest/gtest.h>

#include "ai/expert/expert_brain.h"
#include "ai/expert/expert_controller.h"
#include "ai/expert/observation.h"
#include "expert_test_game.h"

namespace ZQ::Testing {
namespace {

using Phase = TurnPhase;

class CheckingExpert : public ExpertController {
public:
    CheckingExpert(GameController& game, Seat& seat, int& checks) : ExpertController(game, seat), _checks(checks) {}
    AIMoveDecision MakeMoveDecision() override {
        Check(Phase::Play);
        return ExpertController::MakeMoveDecision();
    }
    TrucoResponse MakeTrucoChallengeDecision() override {
        Check(Phase::TrucoAnswer);
        return ExpertController::MakeTrucoChallengeDecision();
    }
    HandOfElevenResponse MakeHandOfElevenDecision() override {
        Check(Phase::HandOf11);
        return ExpertController::MakeHandOfElevenDecision();
    }

private:
    void Check(Phase expected) {
        ++_checks;
        Dealer& d = *_host.GetDealer();
        ZQ::Player& me = *_player;
        const Expert::Observation o = Expert::Observe(_host, me, {});
        const TurnState& s = o.view;
        ASSERT_EQ(s.phase, expected);
        const int seats = static_cast<int>(_host.Players().size());
        const auto set = d.CurrentSet();
        EXPECT_EQ(s.score[0], set->Team_A_Score());
        EXPECT_EQ(s.score[1], set->Team_B_Score());
        EXPECT_EQ(s.Stake(), d.CurrentTurn()->TurnPoints());
        EXPECT_EQ(s.trucoState, d.CurrentTurn()->GetTrucoState());
        EXPECT_EQ(s.handSize[me.SeatId()], me.Hand().Size());
        if (!d.IsIronHand()) {
            for (int i = 0; i < me.Hand().Size(); ++i) EXPECT_EQ(s.hand[me.SeatId()][i], IdOf(me.Hand().GetCard(i)));
        }
        if (expected == Phase::HandOf11) return;
        EXPECT_EQ(s.current, d.CurrentPlayerTurn() % seats);
        EXPECT_EQ(s.round, d.CurrentRoundIndex() - 1);
        const Round& round = *d.CurrentRound();
        ASSERT_EQ(s.played, static_cast<int>(round.RoundCards().size()));
        if (s.played > 0) {
            // The dealer's winners, latest tied card first: the turn state's leader and teams.
            const std::vector<int> winners = round.WhoWonThisRound(_host.GameRules());
            EXPECT_EQ(s.bestSeat[s.round], winners.front());
            const RoundResult leader = d.GetRoundResult(winners);
            const std::uint8_t teams = leader == RoundResult::Draw ? 3 : (leader == RoundResult::TeamA ? 1 : 2);
            EXPECT_EQ(s.bestTeams[s.round], teams);
            // Seats went down in turn from the round's leader up to the seat to move.
            for (int i = 0; i < s.played; ++i) EXPECT_EQ((s.tableSeat[s.round][i] + s.played - i) % seats, s.current);
        }
        for (int r = 0; r < s.round; ++r) EXPECT_EQ(s.result[r], d.Rounds()[r]->Result());
        if (expected == Phase::Play) {
            EXPECT_EQ(s.CanAskTruco(me.SeatId()), d.CanAskTruco(me));
            EXPECT_EQ(s.CanHideCard(), d.CanHideCard());
        } else {
            EXPECT_EQ(s.canRaise, d.CanRaiseTrucoChallenge());
            EXPECT_EQ(s.answeringTeam, me.SeatId() & 1);
        }
    }
    int& _checks;
};

using ExpertObservation = ExpertMatchTest<int>;

TEST_P(ExpertObservation, AgreesWithTheDealerAtEveryDecision) {
    const int seats = GetParam();
    int checks = 0;
    for (int m = 0; m < 4; ++m) {
        GameSetup::GameMode = m % 2 ? GameMode::Mineiro : GameMode::Paulista;
        GameSetup::RegisterSettings(seats, 1, m < 2 ? DeckType::Dirty : DeckType::Clean, IronHandType::NotVisible, TableType::Classic, false);
        Core::Random::Seed(static_cast<std::uint64_t>(100 + m * 7 + seats));
        HeadlessUIGame table;
        ExpertTestGame game([&checks](GameController& g, Seat& seat) -> std::unique_ptr<PlayerController> {
            if (seat.id % 3 == 1) return std::make_unique<AIController>(g, seat);
            return std::make_unique<CheckingExpert>(g, seat, checks);
        });
        ASSERT_TRUE(game.Open(table));
        game.StartGame();
        ASSERT_TRUE(ExpertTestGame::RunToEnd(table));
    }
    EXPECT_GT(checks, 30);
}

INSTANTIATE_TEST_SUITE_P(Seats, ExpertObservation, ::testing::Values(2, 4, 6));

}  // namespace
}  // namespace ZQ::Testing
