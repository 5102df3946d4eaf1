// The hand view: which card a tap plays once cards have left the hand, where the slots stay, the
// long press that turns a card face down only when the rules allow, and the refused fourth card.
#include "table/ui_game_player_cards_panel.h"

#include <optional>

#include "table/card_pictures.h"
#include "table/table_layout.h"
#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

Card C(std::string_view name) { return Card::FromName(name); }

class HandViewTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        hand = root.Add<UIGamePlayerCardsPanel>("Hand", 3, Layout::LOCAL_CARD, Layout::LOCAL_SLOT_SPACING);
        hand->canFlip = [this] { return flipAllowed; };
        for (const char* name : {"H7", "SA", "C3"}) hand->AddCard(C(name), true);
    }
    // A listener as the local seat sets it while the player may play.
    void Listen() {
        hand->SetButtonStatus(true);
        hand->CallbackClickCard.Set([this](int position, bool hidden) {
            played = position;
            playedHidden = hidden;
            ++plays;
        });
    }
    void Tap(int slot) {
        hand->OnPointerDown(slot);
        Advance(0.1f);
        hand->OnPointerUp(slot);
    }
    void Hold(int slot) {
        hand->OnPointerDown(slot);
        Advance(0.6f);
        hand->OnPointerUp(slot);
    }

    UIGamePlayerCardsPanel* hand = nullptr;
    bool flipAllowed = false;
    std::optional<int> played;
    bool playedHidden = false;
    int plays = 0;
};

TEST_F(HandViewTest, ATapPlaysTheHandPositionAmongTheSlotsStillHoldingCards) {
    struct Case {
        int emptied;  // slot whose card was already played
        int tapped;
        int position;  // what the seat is told to play
        const char* card;
    };
    const Case cases[] = {{0, 1, 0, "SA"}, {0, 2, 1, "C3"}, {1, 2, 1, "C3"}, {1, 0, 0, "H7"}, {2, 1, 1, "SA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "emptied " << c.emptied << ", tapped " << c.tapped);
        hand->NewTurn();
        for (const char* name : {"H7", "SA", "C3"}) hand->AddCard(C(name), true);
        std::vector<Platform::Vec2> before;
        for (auto* s : hand->Cards()) before.push_back(s->position);
        hand->RemoveCard(hand->HeldPosition(hand->Slot(c.emptied)));
        EXPECT_FALSE(hand->Slot(c.emptied)->HoldsCard());
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(hand->Slot(static_cast<int>(i))->position, before[i]) << "slot " << i << " moved";
        played.reset();
        Listen();
        Tap(c.tapped);
        ASSERT_TRUE(played.has_value());
        EXPECT_EQ(*played, c.position);
        EXPECT_EQ(hand->Slot(c.tapped)->GetCard().Name(), c.card);
    }
}

TEST_F(HandViewTest, RemovingByHandPositionEmptiesTheMatchingSlot) {
    hand->RemoveCard(1);  // the seat plays its second card: SA
    EXPECT_TRUE(hand->Slot(0)->HoldsCard());
    EXPECT_FALSE(hand->Slot(1)->HoldsCard());
    hand->RemoveCard(1);  // now the second held card is C3
    EXPECT_FALSE(hand->Slot(2)->HoldsCard());
    EXPECT_EQ(hand->GetLastActiveCard(), hand->Slot(0));
    EXPECT_EQ(hand->LastActiveCardIndex(), 0);
}

TEST_F(HandViewTest, OneTapPlaysOneCardAndALockedHandPlaysNone) {
    Tap(0);  // nobody listens and nothing is tappable
    EXPECT_EQ(plays, 0);
    Listen();
    Tap(0);
    Tap(1);
    EXPECT_EQ(plays, 1);
}

TEST_F(HandViewTest, HoldingACardTurnsItFaceDownOnlyWhenTheRulesAllow) {
    Listen();
    Hold(1);
    EXPECT_FALSE(hand->Slot(1)->IsHided()) << "first round: a long press changes nothing";
    EXPECT_EQ(plays, 0) << "a long press is not a tap";
    flipAllowed = true;
    Hold(1);
    EXPECT_TRUE(hand->Slot(1)->IsHided());
    EXPECT_EQ(hand->Slot(1)->CardImage()->Picture(), CardBackPicture());
    Tap(1);
    ASSERT_TRUE(played.has_value());
    EXPECT_TRUE(playedHidden);
    Listen();
    Hold(1);
    EXPECT_FALSE(hand->Slot(1)->IsHided()) << "a second long press turns it face up again";
}

TEST_F(HandViewTest, AFourthCardIsRefused) {
    hand->AddCard(C("DK"), true);
    int held = 0;
    for (auto* s : hand->Cards()) held += s->HoldsCard() ? 1 : 0;
    EXPECT_EQ(held, 3);
    EXPECT_EQ(hand->GetCard(C("DK")), nullptr);
}

}  // namespace
}  // namespace ZQ::Table
