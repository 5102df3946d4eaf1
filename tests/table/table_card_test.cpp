// The table spot: the manilha effect plays only for a face-up manilha with the setting on (never
// for a card played face down), the card-on-table callback follows at once for any other card,
// a victory with no card calls back, and clearing the spot flies the card away.
#include "table/ui_game_player_table_card.h"

#include "table/card_pictures.h"
#include "table_test_fixture.h"
#include "ui/ui_screen_shaker.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

Card C(std::string_view name) { return Card::FromName(name); }

class TableCardTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        front = root.Add<Platform::UINode>("Front");
        spot = root.Add<UIGamePlayerTableCard>("Spot", front);
        spot->isManilha = [](const Card& c) { return c.Name() == "C4" || c.Name() == "H7"; };
        spot->manilhaAnimationOn = [this] { return animationOn; };
        spot->shaker = &shaker;
    }
    Platform::UINode* front = nullptr;
    UIGamePlayerTableCard* spot = nullptr;
    UI::UIScreenShaker shaker{&root};
    bool animationOn = true;
};

TEST_F(TableCardTest, OnlyAFaceUpManilhaWithTheSettingOnGetsTheEffect) {
    struct Case {
        const char* card;
        bool faceDown;
        bool setting;
        bool effect;
    };
    const Case cases[] = {
        {"C4", false, true, true},    // a manilha face up
        {"C4", true, true, false},    // the same manilha face down keeps its secret
        {"H7", true, true, false},
        {"C4", false, false, false},  // the setting off: it lands like any card
        {"SA", false, true, false},   // not a manilha
        {"SA", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << (c.faceDown ? " face down" : " face up") << (c.setting ? "" : ", setting off"));
        animationOn = c.setting;
        bool placed = false;
        spot->AddCard(C(c.card), c.faceDown, [&placed] { placed = true; });
        EXPECT_EQ(spot->ManilhaEffectPlayed(), c.effect);
        EXPECT_EQ(spot->CardImage()->Picture(), c.faceDown ? CardBackPicture() : CardPicture(C(c.card)));
        EXPECT_EQ(spot->IsHidden(), c.faceDown);
        EXPECT_EQ(placed, !c.effect) << "an ordinary card is on the table at once";
        Advance(1.5f);
        EXPECT_TRUE(placed) << "the effect ends by handing the card over";
        EXPECT_EQ(spot->CardImage()->Parent()->scale, (Platform::Vec2{1, 1}));
        spot->RemoveCard();
    }
}

TEST_F(TableCardTest, TheManilhaEffectHandsTheCardOverOnlyAfterItsShake) {
    bool placed = false;
    spot->AddCard(C("H7"), false, [&placed] { placed = true; });
    Advance(0.8f);  // tilt, settle and the wait before the dust
    EXPECT_FALSE(placed);
    Advance(0.5f);
    EXPECT_TRUE(placed);
}

TEST_F(TableCardTest, AVictoryWithNoCardCallsBackAndClearingFliesTheCardAway) {
    bool won = false;
    spot->PlayVictoryCardAnimation([&won] { won = true; });
    EXPECT_TRUE(won);
    spot->AddCard(C("SA"), false);
    EXPECT_TRUE(spot->HasCard());
    spot->RemoveCard({400, 0});
    EXPECT_TRUE(spot->HasCard()) << "the card is still flying";
    Advance(0.6f);
    EXPECT_FALSE(spot->HasCard());
    EXPECT_EQ(spot->CurrentCard().Name(), Card().Name());
}

TEST_F(TableCardTest, TheHandOfElevenGroupShowsEveryCardFaceUp) {
    spot->AddCardGroup({C("SA"), C("H7"), C("C3")});
    ASSERT_NE(spot->CardGroup(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(spot->CardGroup()->Slot(i)->FaceRevealed());
    spot->RemoveCardGroup(false);
    EXPECT_EQ(spot->CardGroup(), nullptr);
}

}  // namespace
}  // namespace ZQ::Table
