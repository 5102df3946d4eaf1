// Whole offline matches on the table screen, on virtual time: the local seat plays only through
// the screen's controls (a tap on a held card, accept or raise for every challenge) and every
// match reaches the end screen. Along the way the deal shows the local cards face up and the
// others' as backs, the Mineiro form never shows a vira, the local move is marked, and cards held
// from the second round land face down without the manilha effect.
#include "table/ui_game.h"

#include <memory>

#include "game/game_controller.h"
#include "engine/player.h"
#include "core/key_value_store.h"
#include "table/ui_end_game.h"
#include "table/ui_game_hint_popup.h"
#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

class TableMatchTest : public TableTest {
protected:
    struct Seen {
        bool ended = false;
        int localMoves = 0;
        int challengesAnswered = 0;
        bool viraShown = false;
        bool dealFacesWrong = false;
        bool markerMissed = false;
        int faceDownPlays = 0;
        int raises = 0;
        bool faceDownEffect = false;
    };

    Seen PlayMatch(GameMode form, int seats) {
        GameSetup::GameMode = form;
        GameSetup::RegisterSettings(seats, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        auto controller = std::make_unique<GameController>();
        controllerInPlay = controller.get();
        auto* game = root.Add<UIGame>(*controller);
        game->screenSize = [] { return Platform::Vec2{1080, 1920}; };
        game->visible = false;  // as the scene builds it: hidden until the switcher shows it
        game->SetActive(true);
        game->HintPopup()->CloseButton()->OnClick.Raise();  // the first deal waits for the hint
        Seen seen;
        const float step = 1.0f / 30.0f;
        for (int frame = 0; frame < 200000 && !seen.ended; ++frame) {
            Frame(step);
            seen.viraShown = seen.viraShown || game->CardVira()->Shown();
            if (UIGamePlayerTableCard* spot = game->PanelOf(0)->TableCard(); spot->HasCard() && spot->IsHidden()) {
                if (spot->ManilhaEffectPlayed()) seen.faceDownEffect = true;
                if (!countedFaceDown) ++seen.faceDownPlays;
                countedFaceDown = true;
            } else {
                countedFaceDown = false;
            }
            seen.ended = game->EndScreen()->visible;
            UIGamePlayerButton* buttons = game->UIPlayerButton();
            switch (buttons->Shown()) {
                case ShownButtons::Move: PlayFirstHeldCard(*game, seen); break;
                case ShownButtons::TrucoAnswer:
                case ShownButtons::HandOf11Answer:
                    if (buttons->BtnAccept()->visible && !buttons->Hiding()) {
                        // Every third challenge that allows it is raised; the rest are accepted.
                        const bool raise = buttons->BtnRaise()->visible && (++seen.challengesAnswered % 3) == 0;
                        if (raise) ++seen.raises;
                        (raise ? buttons->BtnRaise() : buttons->BtnAccept())->OnClick.Raise();
                    }
                    break;
                case ShownButtons::None: break;
            }
        }
        controller.reset();  // the controller goes while the panels it talks to still exist
        root.RemoveChild(game);
        return seen;
    }

    void PlayFirstHeldCard(UIGame& game, Seen& seen) {
        UIGamePlayer* local = game.PanelOf(0);
        UIGamePlayerCardsPanel* hand = local->CardsController().CardsPlayerContainer();
        if (!local->GetPlayer() || !local->GetPlayer()->CanUseCard()) return;
        if (holding >= 0) {  // a long press under way: release it once it has turned the card
            if (hand->Slot(holding)->IsHided()) {
                hand->OnPointerUp(holding);
                holding = -1;
            }
            return;
        }
        if (!local->TurnMarkerShown()) seen.markerMissed = true;
        for (UIGamePlayer* p : game.Panels())
            for (UIGamePlayerCard* slot : p->CardsController().CardsPlayerContainer()->Cards())
                if (slot->HoldsCard() && slot->FaceRevealed() != (p->ID() == 0)) seen.dealFacesWrong = true;
        Dealer* dealer = controllerInPlay->GetDealer();
        const bool mayHide = dealer && dealer->CanHideCard() && !dealer->IsIronHand();
        for (int i = 0; i < 3; ++i) {
            if (!hand->Slot(i)->Tappable()) continue;
            // Every other chance, play the card face down: hold it first, tap it once turned.
            if (mayHide && !hand->Slot(i)->IsHided() && (++hideChances % 2) == 0) {
                hand->OnPointerDown(i);
                holding = i;
                return;
            }
            hand->OnPointerDown(i);
            hand->OnPointerUp(i);
            ++seen.localMoves;
            return;
        }
    }

    GameController* controllerInPlay = nullptr;
    int holding = -1;
    int hideChances = 0;
    bool countedFaceDown = false;
};

TEST_F(TableMatchTest, MatchesAtEveryTableSizeReachTheEndScreenThroughTheControls) {
    struct Case {
        GameMode form;
        int seats;
    };
    const Case cases[] = {{GameMode::Paulista, 2}, {GameMode::Paulista, 4}, {GameMode::Paulista, 6}, {GameMode::Mineiro, 2}, {GameMode::Mineiro, 4}};
    int raises = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.form == GameMode::Mineiro ? "Mineiro" : "Paulista") << ", " << c.seats << " seats");
        const Seen seen = PlayMatch(c.form, c.seats);
        raises += seen.raises;
        EXPECT_TRUE(seen.ended);
        EXPECT_GT(seen.localMoves, 3);
        EXPECT_FALSE(seen.dealFacesWrong) << "only the local cards are dealt face up";
        EXPECT_FALSE(seen.markerMissed) << "the local move is marked on the panel";
        EXPECT_EQ(seen.viraShown, c.form == GameMode::Paulista);
        EXPECT_GT(seen.faceDownPlays, 0) << "held cards were played face down";
        EXPECT_FALSE(seen.faceDownEffect) << "a face-down card never shows the manilha effect";
    }
    EXPECT_GT(raises, 0) << "the raise button was reached";
}

// The first-start hint covers the table: the first deal waits until the player has closed it, so
// it is seen. Without the hint the deal starts at once.
TEST_F(TableMatchTest, TheFirstDealWaitsUntilTheHintIsClosed) {
    for (bool hintShown : {true, false}) {
        SCOPED_TRACE(hintShown ? "hint shown" : "hint switched off");
        Core::KeyValueStore::Main().SetInt(UIGameHintPopup::KEY_HINT_SHOW, hintShown ? 0 : 1);
        auto controller = std::make_unique<GameController>();
        auto* game = root.Add<UIGame>(*controller);
        game->screenSize = [] { return Platform::Vec2{1080, 1920}; };
        game->visible = false;
        game->SetActive(true);
        auto dealt = [game] { return game->PanelOf(0)->CardsController().CardsPlayerContainer()->Slot(0)->HoldsCard(); };
        Advance(4.0f);
        EXPECT_EQ(game->HintPopup()->visible, hintShown);
        EXPECT_EQ(dealt(), !hintShown);
        if (hintShown) {
            game->HintPopup()->CloseButton()->OnClick.Raise();
            Advance(4.0f);
            EXPECT_TRUE(dealt());
        }
        controller.reset();
        root.RemoveChild(game);
    }
}


// Leaving during the deal: the seats go with the match at once, so the cards still flying to them
// stop where they are, land in no hand and no panel keeps its seat (a landing card used to read
// the freed seat's hand).
TEST_F(TableMatchTest, LeavingDuringTheDealStopsTheCardsFlyingToTheSeats) {
    Core::KeyValueStore::Main().SetInt(UIGameHintPopup::KEY_HINT_SHOW, 1);
    GameSetup::RegisterSettings(4, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
    auto controller = std::make_unique<GameController>();
    int left = 0;
    controller->SetLeaveHandler([&left] { ++left; });
    auto* game = root.Add<UIGame>(*controller);
    game->screenSize = [] { return Platform::Vec2{1080, 1920}; };
    game->visible = false;
    game->SetActive(true);
    auto held = [game] {
        int n = 0;
        for (UIGamePlayer* p : game->Panels())
            for (UIGamePlayerCard* slot : p->CardsController().CardsPlayerContainer()->Cards()) n += slot->HoldsCard() ? 1 : 0;
        return n;
    };
    for (int frame = 0; frame < 600 && game->CardDistributor()->CardsInFlight() == 0; ++frame) Frame(1.0f / 60.0f);
    ASSERT_GT(game->CardDistributor()->CardsInFlight(), 0) << "the deal started";
    const int heldWhenLeaving = held();
    controller->LeaveGame();
    Frame(1.0f / 60.0f);
    EXPECT_EQ(game->CardDistributor()->CardsInFlight(), 0);
    Advance(3.0f);
    EXPECT_EQ(held(), heldWhenLeaving) << "no card lands after the match is left";
    for (UIGamePlayer* p : game->Panels()) EXPECT_EQ(p->GetPlayer(), nullptr);
    EXPECT_EQ(left, 1);
    controller.reset();
    root.RemoveChild(game);
}

}  // namespace
}  // namespace ZQ::Table
