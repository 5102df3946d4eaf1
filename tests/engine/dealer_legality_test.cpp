// The dealer refuses illegal card plays by itself, whoever asks: out of turn, a card not held, face
// down in the first round, a second card in one round. A refused play is logged and changes nothing:
// not the seat's hand, not its action, not the table.
#include <gtest/gtest.h>

#include <functional>

#include "core/log.h"
#include "core/random.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

class DealerLegality : public ::testing::Test {
public:
    void SetUp() override {
        Core::Log::SetConsoleEnabled(false);
        Core::Random::Seed(41);
        table = std::make_unique<TableHarness>(4, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Clean, 4),
                                               TableHarness::Control::Manual);
        table->Start(1);
        table->RunUntilIdle();  // dealt, and the first seat is choosing its card
    }
    Dealer& dealer() { return table->GetDealerRef(); }
    Player& mover() { return *dealer().CurrentPlayer(); }
    Player& next() { return table->Seat((mover().SeatId() + 1) % 4); }
    // A card no seat holds and the vira is not.
    Card Outsider() {
        for (const char* name : {"D4", "S4", "H4", "C4", "D5", "S5", "H5", "C5", "D6", "S6", "H6", "C6"}) {
            Card c(std::string(name + 1), static_cast<char16_t>(name[0]));
            bool held = c == dealer().Vira();
            for (Player* p : table->Players()) held = held || p->Hand().IndexOf(c) >= 0;
            if (!held) return c;
        }
        return Card("7", u'D');
    }
    // Plays the mover's first card, ends the move and lets the next seat start.
    void PlayOneLegalCard() {
        mover().UseCard(0, false);
        table->RunUntilIdle();
    }

    std::unique_ptr<TableHarness> table;
};

struct Attempt {
    const char* name;
    const char* reason;
    std::function<void(DealerLegality&, Player*& who)> play;
};

TEST_F(DealerLegality, RefusedPlaysChangeNothingAndAreLogged) {
    const Attempt attempts[] = {
        {"out of turn", "not the seat's move",
         [](DealerLegality& t, Player*& who) {
             who = &t.next();
             who->SetCanUseCard(true);
             who->UseCard(0, false);
         }},
        {"face down in the first round", "face down in the first round",
         [](DealerLegality& t, Player*& who) {
             who = &t.mover();
             who->UseCard(0, true);
         }},
        {"a card not held, raised straight at the dealer", "does not hold it",
         [](DealerLegality& t, Player*& who) {
             who = &t.mover();
             who->CallbackPlayerUseCard.Raise(*who, t.Outsider(), false);
         }},
        {"another seat's card", "does not hold it",
         [](DealerLegality& t, Player*& who) {
             who = &t.mover();
             who->CallbackPlayerUseCard.Raise(*who, t.next().Hand().GetCard(0), false);
         }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.name);
        Player* who = nullptr;
        const Hand moverHand = mover().Hand();
        const PlayerAction moverAction = mover().CurrentAction();
        const int moves = dealer().PlayersMovements();
        const auto state = dealer().GameState();
        Core::LogCapture log;
        a.play(*this, who);
        table->RunUntilIdle();
        ASSERT_NE(who, nullptr);
        EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, a.reason));
        EXPECT_EQ(dealer().PlayersMovements(), moves);
        EXPECT_EQ(dealer().GameState(), state);
        EXPECT_TRUE(dealer().CurrentRound()->RoundCards().empty());
        EXPECT_EQ(mover().Hand(), moverHand);
        EXPECT_EQ(mover().CurrentAction(), moverAction);
        EXPECT_EQ(who->Hand().Size(), 3);
        who->SetCanUseCard(who == &mover());
    }
    // The legal play still goes through afterwards.
    const int first = mover().SeatId();
    PlayOneLegalCard();
    ASSERT_EQ(dealer().CurrentRound()->RoundCards().size(), 1u);
    EXPECT_EQ(dealer().CurrentRound()->RoundCards()[0].PlayerSeatId(), first);
}

TEST_F(DealerLegality, ASecondCardInOneRoundIsRefused) {
    Player& first = mover();
    PlayOneLegalCard();
    ASSERT_NE(&mover(), &first);
    Core::LogCapture log;
    // Even handed its move flags back, the seat that already played may not play again this round.
    first.SetCanUseCard(true);
    first.CallbackPlayerUseCard.Raise(first, first.Hand().GetCard(0), false);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "Refused the card"));
    EXPECT_EQ(dealer().CurrentRound()->RoundCards().size(), 1u);
    EXPECT_EQ(first.Hand().Size(), 2);
}

TEST_F(DealerLegality, FaceDownIsAllowedFromTheSecondRound) {
    for (int i = 0; i < 4; ++i) PlayOneLegalCard();
    // The round is decided and the next one starts after the table's waits.
    table->RunUntilIdle();
    ASSERT_EQ(dealer().CurrentRoundIndex(), 2);
    ASSERT_EQ(dealer().GameState(), GameLogicState::WaitingPlayerMove);
    Player& p = mover();
    const Card card = p.Hand().GetCard(0);
    p.UseCard(card, true);
    ASSERT_EQ(dealer().CurrentRound()->RoundCards().size(), 1u);
    EXPECT_TRUE(dealer().CurrentRound()->RoundCards()[0].GetCard().IsHidden());
    EXPECT_EQ(p.Hand().IndexOf(card), -1);
}

}  // namespace
}  // namespace ZQ::Testing
